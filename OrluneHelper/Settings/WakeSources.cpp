#include "OrluneHelper/Settings/WakeSources.h"

#include "OrluneHelper/Settings/PmsetText.h"
#include "Shared/Foundation/Numbers.h"

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

const QString pmset = QStringLiteral("/usr/bin/pmset");

bool isWakeSourceValue(qint64 value)
{
    return value >= 0 && value <= 2;
}

} // namespace

Result<WakeSourceSuppression::Lease> WakeSourceSuppression::makeLease(const Values &current)
{
    Lease lease;
    for (const QString &name : settingNames) {
        if (current.contains(name) && isWakeSourceValue(current[name])) {
            lease.previous.insert(name, current[name]);
            lease.written.insert(name, 0);
        }
    }
    if (lease.previous.isEmpty())
        return Failure{u"This Mac does not report battery powernap, proximitywake or womp settings."_s};
    return lease;
}

QString WakeSourceSuppression::encode(const Values &values)
{
    QStringList pieces;
    for (const QString &name : settingNames)
        if (values.contains(name))
            pieces.append(name + u'=' + QString::number(values[name]));
    return pieces.join(u',');
}

std::optional<WakeSourceSuppression::Values> WakeSourceSuppression::decode(const QString &text)
{
    Values values;
    for (const QString &piece : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            return std::nullopt;
        const QString name = piece.first(equals);
        const QString digits = piece.sliced(equals + 1);
        const bool isDecimal = !digits.isEmpty() && std::ranges::all_of(digits, [](QChar c) { return c.isDigit(); });
        const auto value = isDecimal ? Numbers::parseInteger(digits) : std::nullopt;
        if (!settingNames.contains(name) || !value || !isWakeSourceValue(*value) || values.contains(name))
            return std::nullopt;
        values.insert(name, int(*value));
    }
    return values.isEmpty() ? std::nullopt : std::optional(values);
}

WakeSourceSuppression::RestorePlan WakeSourceSuppression::restoration(const QString &previousText,
                                                                      const QString &writtenText, const Values &current)
{
    const auto previous = decode(previousText);
    const auto written = decode(writtenText);
    if (!previous || !written)
        return Refuse{u"Invalid saved wake-source values; the lease is retained."_s};
    if (previous->keys() != written->keys())
        return Refuse{u"Saved wake-source keys disagree; the lease is retained."_s};
    Write plan;
    for (const QString &name : settingNames) {
        if (!previous->contains(name))
            continue;
        if (!current.contains(name) || !isWakeSourceValue(current[name]))
            return Refuse{u"Could not read current "_s + name + u"; the lease is retained."_s};
        if (current[name] == (*previous)[name])
            continue;
        if (current[name] != (*written)[name])
            return Refuse{name + u" changed outside Orlune; the lease is retained."_s};
        plan.changes.append({name, (*previous)[name]});
    }
    return plan;
}

Result<WakeSourceSuppression::Values> WakeSources::readBatteryWakeSources(Command &command)
{
    const CommandResult run = command.run(pmset, {u"-b"_s, u"-g"_s, u"custom"_s});
    if (!run.succeeded())
        return Failure{u"pmset could not read battery power settings: "_s + run.summary()};
    const QString section = PmsetText::batterySection(run.stdout);
    WakeSourceSuppression::Values values;
    for (const QString &name : WakeSourceSuppression::settingNames) {
        const auto value = PmsetText::settingInteger(section, name);
        if (value && isWakeSourceValue(*value))
            values.insert(name, int(*value));
    }
    return values;
}

Result<> WakeSources::applyBatteryWakeSource(Command &command, const QString &key, int value)
{
    if (!WakeSourceSuppression::settingNames.contains(key) || !isWakeSourceValue(value))
        return Failure{u"Refusing an unrecognised wake-source setting."_s};
    const CommandResult run = command.run(pmset, {u"-b"_s, key, QString::number(value)});
    if (!run.succeeded())
        return Failure{u"pmset could not set battery "_s + key + u": "_s + run.summary()};
    const auto readBack = readBatteryWakeSources(command);
    if (!readBack)
        return readBack.error();
    if (readBack->value(key, -1) != value)
        return Failure{u"pmset reported success but battery "_s + key + u" reads back as "_s
                       + (readBack->contains(key) ? QString::number((*readBack)[key]) : u"missing"_s) + u'.'};
    return {};
}

HelperReply WakeSources::setWakeSourcesSuppressed(OperationContext &context, const QString &componentID,
                                                  const HelperRequest &request)
{
    const auto current = readBatteryWakeSources(context.command);
    if (!current)
        return HelperReply::failure(request.id, current.error().message);
    const auto lease = WakeSourceSuppression::makeLease(*current);
    if (!lease)
        return HelperReply::failure(request.id, lease.error().message);

    const QStringList sources = lease->previous.keys();
    QStringList ordered;
    for (const QString &name : WakeSourceSuppression::settingNames)
        if (sources.contains(name))
            ordered.append(name);
    const QString previousText = WakeSourceSuppression::encode(lease->previous);
    return applySetting(
        context, request, componentID,
        {
            .leaseOperation = WakeSourceSuppression::operation,
            .previous = previousText,
            .written = WakeSourceSuppression::encode(lease->written),
            .saveFailurePrefix = u"Refusing to change wake sources without recording their previous values: "_s,
            .verb = u"suppress battery wake sources"_s,
            .successMessage = u"Battery wake sources suppressed."_s,
            .write = [&]() -> Result<> {
                for (const QString &name : ordered)
                    if (auto applied = applyBatteryWakeSource(context.command, name, 0); !applied)
                        return applied;
                return {};
            },
            .readAgain = [&]() -> std::optional<QString> {
                const auto again = readBatteryWakeSources(context.command);
                if (!again)
                    return std::nullopt;
                WakeSourceSuppression::Values same;
                for (const QString &name : ordered)
                    if (again->contains(name))
                        same.insert(name, (*again)[name]);
                return WakeSourceSuppression::encode(same);
            },
            .details = {{u"sources"_s, ordered.join(u',')}},
        });
}

RestoreOutcome WakeSources::restore(Command &command, const BackupStore::Entry &lease)
{
    const auto current = readBatteryWakeSources(command);
    if (!current)
        return RestoreOutcome::failed(current.error().message);
    const auto plan = WakeSourceSuppression::restoration(lease.previous, lease.written, *current);
    if (const auto *refuse = std::get_if<WakeSourceSuppression::Refuse>(&plan))
        return RestoreOutcome::failed(refuse->reason);
    for (const auto &change : std::get<WakeSourceSuppression::Write>(plan).changes)
        if (const auto applied = applyBatteryWakeSource(command, change.key, change.value); !applied)
            return RestoreOutcome::failed(applied.error().message);
    return RestoreOutcome::restored();
}

} // namespace orlune::helper
