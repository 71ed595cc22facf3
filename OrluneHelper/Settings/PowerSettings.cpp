#include "OrluneHelper/Settings/PowerSettings.h"

#include "OrluneHelper/Settings/PmsetText.h"

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

const QString pmset = QStringLiteral("/usr/bin/pmset");

std::optional<int> savedPowerValue(const QString &text)
{
    if (text == u"0" || text == u"1" || text == u"2")
        return text.toInt();
    return std::nullopt;
}

RestoreOutcome restoreInteger(const BackupStore::Entry &lease, std::optional<qint64> current,
                              const std::function<Result<>(qint64)> &apply)
{
    const auto plan = PowerSettingRestorePolicy::plan(lease.previous, lease.written, current);
    if (const auto *refuse = std::get_if<PowerSettingRestorePolicy::Refuse>(&plan))
        return RestoreOutcome::failed(refuse->reason);
    if (const auto *write = std::get_if<PowerSettingRestorePolicy::Write>(&plan)) {
        if (const auto applied = apply(write->value); !applied)
            return RestoreOutcome::failed(applied.error().message);
    }
    return RestoreOutcome::restored();
}

} // namespace

PowerSettingRestorePolicy::Plan PowerSettingRestorePolicy::plan(const QString &previous, const QString &written,
                                                                std::optional<qint64> current)
{
    const auto previousValue = savedPowerValue(previous);
    if (!previousValue || !savedPowerValue(written))
        return Refuse{u"Invalid saved power setting value; the lease is retained."_s};
    if (!current || *current < 0 || *current > 2)
        return Refuse{u"Could not read current power setting; the lease is retained."_s};
    if (*current == *previousValue)
        return AlreadyRestored{};
    if (*current == written.toInt())
        return Write{*previousValue};
    return Refuse{u"Power setting ownership mismatch: refusing to overwrite an external change. The lease is "
                  u"retained."_s};
}

Result<int> PowerSettings::readLowPowerMode(Command &command)
{
    const CommandResult first = command.run(pmset, {u"-b"_s, u"-g"_s, u"lowpowermode"_s});
    std::optional<qint64> value = first.succeeded() ? PmsetText::trailingInteger(first.stdout) : std::nullopt;
    if (!value) {
        const CommandResult second = command.run(pmset, {u"-b"_s, u"-g"_s, u"custom"_s});
        value = second.succeeded() ? PmsetText::settingInteger(second.stdout, u"lowpowermode"_s) : std::nullopt;
        if (!value)
            return Failure{
                u"pmset could not report low power mode ("_s
                + (first.succeeded() ? u"pmset returned no lowpowermode value"_s : first.summary()) + u"; fallback: "_s
                + (second.succeeded() ? u"the custom listing did not contain lowpowermode"_s : second.summary())
                + u')'};
    }
    if (*value < 0 || *value > 2)
        return Failure{u"Unsupported low power mode value %1."_s.arg(*value)};
    return int(*value);
}

std::optional<int> PowerSettings::readAutoRestart(Command &command)
{
    const CommandResult run = command.run(pmset, {u"-c"_s, u"-g"_s, u"autorestart"_s});
    if (!run.succeeded() || !run.stdout.toLower().contains(u"autorestart"))
        return std::nullopt;
    auto value = PmsetText::settingInteger(run.stdout, u"autorestart"_s);
    if (!value)
        value = PmsetText::trailingInteger(run.stdout);
    if (value != 0 && value != 1)
        return std::nullopt;
    return int(*value);
}

Result<> PowerSettings::applyLowPowerModeValue(Command &command, qint64 value)
{
    if (value < 0 || value > 2)
        return Failure{u"Invalid low power mode value."_s};
    const CommandResult run = command.run(pmset, {u"-b"_s, u"lowpowermode"_s, QString::number(value)});
    if (!run.succeeded())
        return Failure{u"pmset could not set low power mode: "_s + run.summary()};
    const auto readBack = readLowPowerMode(command);
    if (!readBack)
        return readBack.error();
    if (*readBack != value)
        return Failure{u"pmset reported success but low power mode reads back as %1."_s.arg(*readBack)};
    return {};
}

Result<> PowerSettings::applyAutoRestartValue(Command &command, qint64 value)
{
    if (value < 0 || value > 1)
        return Failure{u"Invalid autorestart value."_s};
    if (!readAutoRestart(command))
        return Failure{u"autorestart is not reported on this Mac"_s};
    const CommandResult run = command.run(pmset, {u"-c"_s, u"autorestart"_s, QString::number(value)});
    if (!run.succeeded())
        return Failure{u"pmset could not set autorestart: "_s + run.summary()};
    const auto readBack = readAutoRestart(command);
    if (!readBack)
        return Failure{u"autorestart is not reported after the change on this Mac"_s};
    if (*readBack != value)
        return Failure{u"pmset reported success but autorestart reads back as %1."_s.arg(*readBack)};
    return {};
}

HelperReply PowerSettings::setLowPowerMode(OperationContext &context, bool enable, const QString &componentID,
                                           const HelperRequest &request)
{
    const auto current = readLowPowerMode(context.command);
    if (!current)
        return HelperReply::failure(request.id,
                                    u"Could not read the current low power mode: "_s + current.error().message);
    const int target = enable ? 1 : 0;
    return applySetting(
        context, request, componentID,
        {
            .leaseOperation = u"lowPowerMode"_s,
            .previous = QString::number(*current),
            .written = QString::number(target),
            .saveFailurePrefix = u"Refusing to change low power mode without recording its previous value: "_s,
            .verb = u"change low power mode"_s,
            .successMessage = enable ? u"Low power mode enabled."_s : u"Low power mode disabled."_s,
            .write = [&] { return applyLowPowerModeValue(context.command, target); },
            .readAgain = [&]() -> std::optional<QString> {
                const auto again = readLowPowerMode(context.command);
                return again ? std::optional(QString::number(*again)) : std::nullopt;
            },
        });
}

HelperReply PowerSettings::setAutoRestart(OperationContext &context, bool enable, const QString &componentID,
                                          const HelperRequest &request)
{
    const auto current = readAutoRestart(context.command);
    if (!current)
        return HelperReply::failure(request.id, u"autorestart is not reported on this Mac"_s);
    const int target = enable ? 1 : 0;
    return applySetting(
        context, request, componentID,
        {
            .leaseOperation = u"autoRestartAfterPowerLoss"_s,
            .previous = QString::number(*current),
            .written = QString::number(target),
            .saveFailurePrefix = u"Refusing to change autorestart without recording its previous value: "_s,
            .verb = u"change automatic restart"_s,
            .successMessage = enable ? u"Automatic restart after power loss enabled."_s
                                     : u"Automatic restart after power loss disabled."_s,
            .write = [&] { return applyAutoRestartValue(context.command, target); },
            .readAgain = [&]() -> std::optional<QString> {
                const auto again = readAutoRestart(context.command);
                return again ? std::optional(QString::number(*again)) : std::nullopt;
            },
        });
}

RestoreOutcome PowerSettings::restoreLowPowerMode(Command &command, const BackupStore::Entry &lease)
{
    const auto current = readLowPowerMode(command);
    return restoreInteger(lease, current ? std::optional<qint64>(*current) : std::nullopt,
                          [&](qint64 value) { return applyLowPowerModeValue(command, value); });
}

RestoreOutcome PowerSettings::restoreAutoRestart(Command &command, const BackupStore::Entry &lease)
{
    const auto current = readAutoRestart(command);
    return restoreInteger(lease, current ? std::optional<qint64>(*current) : std::nullopt,
                          [&](qint64 value) { return applyAutoRestartValue(command, value); });
}

} // namespace orlune::helper
