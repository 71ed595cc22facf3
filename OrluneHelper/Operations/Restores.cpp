#include "OrluneHelper/Operations/Restores.h"

#include "OrluneHelper/Fans/FanOperations.h"
#include "OrluneHelper/Settings/BootPreference.h"
#include "OrluneHelper/Settings/PowerSettings.h"
#include "OrluneHelper/Settings/TouchID.h"
#include "OrluneHelper/Settings/WakeSources.h"

namespace orlune::helper::Restores {

using namespace Qt::StringLiterals;

namespace {

using Entry = BackupStore::Entry;

QString componentKey(const QString &componentID)
{
    return componentID.isEmpty() ? u"unassigned"_s : componentID;
}

/// Components in the order of their first lease, each with its leases in stored order.
QList<std::pair<QString, QList<Entry>>> byComponent(const QList<Entry> &leases)
{
    QList<std::pair<QString, QList<Entry>>> groups;
    for (const Entry &lease : leases) {
        const auto found = std::ranges::find(groups, lease.componentID, &std::pair<QString, QList<Entry>>::first);
        if (found == groups.end())
            groups.append({lease.componentID, {lease}});
        else
            found->second.append(lease);
    }
    return groups;
}

QStringList restoreEach(OperationContext &context, const QList<Entry> &leases)
{
    QStringList failures;
    for (const Entry &lease : leases)
        if (const RestoreOutcome outcome = restore(context, lease); !outcome.success)
            failures.append(lease.operation + u": "_s + outcome.text);
    return failures;
}

QString plural(qsizetype count)
{
    return count == 1 ? QString() : u"s"_s;
}

/// Restores every lease of each component, and says how each went.
HelperReply restoreGroups(OperationContext &context, const HelperRequest &request, const QList<Entry> &selected,
                          const QList<Entry> &all, const QString &noun)
{
    const auto groups = byComponent(selected);
    QMap<QString, QString> details{{u"components"_s, QString::number(groups.size())}};
    int restored = 0;
    QStringList failed;
    for (const auto &[componentID, leases] : groups) {
        const QString key = componentKey(componentID);
        if (const QStringList failures = restoreEach(context, leases); !failures.isEmpty()) {
            details.insert(key, u"failed: "_s + failures.join(u"; "_s));
            failed.append(key);
            continue;
        }
        const bool keepsOthers = std::ranges::any_of(all, [&, &id = componentID, &group = leases](const Entry &lease) {
            return lease.componentID == id && !group.contains(lease);
        });
        if (keepsOthers) {
            details.insert(key, u"restored; backup record retained for persistent settings"_s);
            ++restored;
        } else if (const auto removed = context.backups.remove(componentID); !removed) {
            details.insert(key, u"restored, but the backup record could not be removed: "_s + removed.error().message);
            failed.append(key);
        } else {
            details.insert(key, u"restored"_s);
            ++restored;
        }
    }
    if (failed.isEmpty())
        return {request.id, true, u"Restored %1 %2%3."_s.arg(restored).arg(noun, plural(restored)), details};
    return {request.id, false,
            u"Restored %1 of %2 %3%4; failed: %5."_s.arg(restored)
                .arg(groups.size())
                .arg(noun, plural(groups.size()), failed.join(u", "_s)),
            details};
}

} // namespace

RestoreOutcome restore(OperationContext &context, const Entry &lease)
{
    if (lease.operation == TouchIDHelperPolicy::legacyOperation || lease.operation == TouchIDHelperPolicy::operation)
        return TouchID::restore(context.command, lease);
    const auto operation = HelperOperations::fromRawValue(lease.operation);
    if (!operation)
        return RestoreOutcome::failed(u"the saved operation '"_s + lease.operation + u"' is not recognised"_s);
    switch (*operation) {
    case HelperOperation::lowPowerMode:
        return PowerSettings::restoreLowPowerMode(context.command, lease);
    case HelperOperation::autoRestartAfterPowerLoss:
        return PowerSettings::restoreAutoRestart(context.command, lease);
    case HelperOperation::suppressWakeSources:
        return WakeSources::restore(context.command, lease);
    case HelperOperation::fanPercent:
        return FanOperations::restoreFan(context.fans, lease);
    case HelperOperation::bootOnLidOpen:
        return BootPreference::restore(context.command, lease);
    default:
        return RestoreOutcome::failed(u"operation '"_s + lease.operation + u"' is not restorable"_s);
    }
}

HelperReply restoreComponent(OperationContext &context, const QString &componentID, const HelperRequest &request)
{
    const auto leases = context.backups.list();
    if (!leases)
        return HelperReply::failure(request.id, u"Could not read the backup store: "_s + leases.error().message);
    QList<Entry> selected;
    std::ranges::copy_if(*leases, std::back_inserter(selected),
                         [&](const Entry &lease) { return lease.componentID == componentID; });
    if (selected.isEmpty())
        return HelperReply::failure(request.id,
                                    u"No saved settings were recorded for component "_s + componentID + u'.');
    if (auto refused = noteWriteStarts(context, request, u"restore "_s + componentID))
        return *refused;

    QMap<QString, QString> details{{u"component"_s, componentID}};
    for (const Entry &lease : selected) {
        const RestoreOutcome outcome = restore(context, lease);
        details.insert(lease.operation + u".previous"_s, lease.previous);
        details.insert(lease.operation + u".result"_s, outcome.text);
        if (!outcome.success)
            return {request.id, false, u"Could not restore "_s + componentID + u": "_s + outcome.text, details};
    }
    if (const auto removed = context.backups.remove(componentID); !removed)
        return {request.id, false,
                u"Restored "_s + componentID + u", but its backup record could not be removed: "_s
                    + removed.error().message,
                details};
    return {request.id, true, u"Restored "_s + componentID + u'.', details};
}

HelperReply restoreAll(OperationContext &context, const HelperRequest &request)
{
    const auto leases = context.backups.list();
    if (!leases)
        return HelperReply::failure(request.id, u"Could not read the backup store: "_s + leases.error().message);
    if (leases->isEmpty())
        return {request.id, true, u"No saved settings to restore."_s, {{u"components"_s, u"0"_s}}};
    if (auto refused = noteWriteStarts(context, request, u"restore all saved settings"_s))
        return *refused;
    return restoreGroups(context, request, *leases, *leases, u"component"_s);
}

HelperReply restoreSession(OperationContext &context, const HelperRequest &request)
{
    const auto leases = context.backups.list();
    if (!leases)
        return HelperReply::failure(request.id, u"Could not read the backup store: "_s + leases.error().message);
    QList<Entry> session;
    std::ranges::copy_if(*leases, std::back_inserter(session), [](const Entry &lease) {
        return HelperRestoreScopes::includes(HelperRestoreScope::sessionComponents, lease.operation);
    });
    if (session.isEmpty())
        return {request.id, true, u"No session settings to restore."_s, {{u"components"_s, u"0"_s}}};
    if (auto refused = noteWriteStarts(context, request, u"restore session settings"_s))
        return *refused;
    return restoreGroups(context, request, session, *leases, u"session component"_s);
}

} // namespace orlune::helper::Restores
