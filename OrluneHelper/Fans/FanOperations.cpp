#include "OrluneHelper/Fans/FanOperations.h"

#include "OrluneHelper/Fans/FanControl.h"

#include <cmath>

namespace orlune::helper::FanOperations {

using namespace Qt::StringLiterals;

namespace {

Result<FanSnapshotPolicy::Snapshot> applyFanPercent(FanControl &fans, int percent)
{
    if (const auto set = fans.setPercent(percent); !set)
        return Failure{u"FanControl.setPercent(%1) failed: "_s.arg(percent) + set.error().text};
    const auto snapshot = fans.currentSnapshot();
    if (!snapshot)
        return Failure{u"Fan control did not report its exact per-fan state after setting %1%."_s.arg(percent)};
    if (FanSnapshotPolicy::isAllAutomatic(*snapshot))
        return Failure{u"Fan control still reports automatic mode after setting %1%."_s.arg(percent)};
    return *snapshot;
}

Result<FanSnapshotPolicy::Snapshot> applyAutomaticFan(FanControl &fans)
{
    if (const auto restored = fans.restoreAutomatic(); !restored)
        return Failure{u"FanControl.restoreAutomatic failed: "_s + restored.error().text};
    const auto snapshot = fans.currentSnapshot();
    if (!snapshot)
        return Failure{u"Fan control did not report its exact per-fan state after restoring automatic mode."_s};
    if (!FanSnapshotPolicy::isAllAutomatic(*snapshot))
        return Failure{u"Fan control did not return to automatic mode (read back "_s
                       + FanSnapshotPolicy::summary(*snapshot) + u")."_s};
    return *snapshot;
}

bool isExact(const FanSnapshotPolicy::Snapshot &snapshot, int percent)
{
    return std::ranges::all_of(snapshot.fans, [&](const FanSnapshotPolicy::Fan &fan) {
        const auto target = FanPolicy::targetRPM(percent, fan.minimumRPM, fan.maximumRPM);
        return fan.modeRaw == 1 && target && std::abs(fan.targetRPM - *target) <= FanSnapshotPolicy::targetToleranceRPM;
    });
}

std::optional<QString> currentToken(FanControl &fans)
{
    const auto snapshot = fans.currentSnapshot();
    return snapshot ? FanSnapshotPolicy::encode(*snapshot) : std::nullopt;
}

} // namespace

HelperReply setFanPercent(OperationContext &context, int percent, const QString &componentID,
                          const HelperRequest &request)
{
    FanControl &fans = context.fans;
    if (!fans.isSupported())
        return HelperReply::failure(request.id, u"Fan control is not supported on this Mac."_s);
    const auto before = currentToken(fans);
    if (!before)
        return HelperReply::failure(request.id,
                                    u"Fan control is supported but the exact per-fan state could not be "
                                    u"read; refusing to change fans without an exact snapshot."_s);

    const auto saved = context.backups.save(
        {componentID, u"fanPercent"_s, *before, FanSnapshotPolicy::unrecordedWrittenToken, context.now()});
    if (!saved)
        return HelperReply::failure(request.id,
                                    u"Refusing to change fan control without recording its previous "
                                    u"value: "_s
                                        + saved.error().message);

    // Taking this request's lease back leaves the component's other leases, and an earlier fan lease, as they were.
    if (auto refused = noteWriteStarts(context, request, u"change fan control"_s)) {
        (void)context.backups.revert(*saved);
        return *std::move(refused);
    }

    const auto applied = percent != 0 ? applyFanPercent(fans, percent) : applyAutomaticFan(fans);
    if (!applied) {
        if (currentToken(fans) == *before)
            (void)context.backups.revert(*saved);
        return HelperReply::failure(request.id, u"Fan control failed: "_s + applied.error().message);
    }

    const auto produced = FanSnapshotPolicy::encode(*applied);
    if (!produced)
        return HelperReply::failure(request.id,
                                    u"Fan control changed, but the resulting per-fan state could not be "
                                    u"encoded; the lease is retained for manual recovery."_s);
    const auto recorded =
        context.backups.save({componentID, u"fanPercent"_s, saved->stored.previous, *produced, saved->stored.at});
    if (!recorded)
        return HelperReply::failure(request.id,
                                    u"Fan control changed, but the state it wrote could not be recorded: "_s
                                        + recorded.error().message + u". The lease is retained for manual recovery."_s);

    const QString summary = FanSnapshotPolicy::summary(*applied);
    QMap<QString, QString> details{
        {u"previous"_s, saved->stored.previous}, {u"current"_s, summary}, {u"readback"_s, summary}};
    if (percent != 0)
        details.insert(u"exact"_s, isExact(*applied, percent) ? u"yes"_s : u"no"_s);
    return {request.id, true,
            percent != 0 ? u"Fan control set to %1%."_s.arg(percent) : u"Fan control restored to automatic."_s,
            details};
}

RestoreOutcome restoreFan(FanControl &fans, const BackupStore::Entry &lease)
{
    if (!fans.isSupported())
        return RestoreOutcome::failed(u"fan control is not supported on this Mac"_s);
    const auto current = fans.currentSnapshot();
    if (!current)
        return RestoreOutcome::failed(
            u"the current per-fan fan state could not be read; no fan was written and the lease is retained"_s);

    const auto decision = FanSnapshotPolicy::restoreDecision(lease.previous, lease.written, *current);
    if (const auto *refuse = std::get_if<FanSnapshotPolicy::Refuse>(&decision))
        return RestoreOutcome::failed(refuse->reason);
    if (const auto *restore = std::get_if<FanSnapshotPolicy::Restore>(&decision)) {
        if (const auto restored = fans.restore(restore->snapshot, *current); !restored)
            return RestoreOutcome::failed(restored.error().text);
        return RestoreOutcome::restored();
    }
    if (const auto automatic = applyAutomaticFan(fans); !automatic)
        return RestoreOutcome::failed(automatic.error().message);
    return RestoreOutcome::restored();
}

} // namespace orlune::helper::FanOperations
