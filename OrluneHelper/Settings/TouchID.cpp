#include "OrluneHelper/Settings/TouchID.h"

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

const QString prefix = QStringLiteral("Biometrics for unlock:");

QString bit(bool value)
{
    return value ? u"1"_s : u"0"_s;
}

std::optional<bool> readSetting(Command &command)
{
    const CommandResult run = command.run(TouchIDHelperPolicy::path, TouchIDHelperPolicy::readArguments);
    return run.succeeded() ? TouchIDHelperPolicy::parse(run.stdout) : std::nullopt;
}

} // namespace

QStringList TouchIDHelperPolicy::writeArguments(bool enabled)
{
    return {u"-w"_s, u"-s"_s, u"-u"_s, bit(enabled)};
}

std::optional<bool> TouchIDHelperPolicy::binary(const QString &text)
{
    if (text == u"0")
        return false;
    if (text == u"1")
        return true;
    return std::nullopt;
}

std::optional<bool> TouchIDHelperPolicy::parse(const QString &report)
{
    std::optional<bool> found;
    for (const QString &rawLine : report.split(u'\n', Qt::SkipEmptyParts)) {
        const QString line = rawLine.trimmed();
        if (!line.startsWith(prefix))
            continue;
        if (found)
            return std::nullopt;
        found = binary(line.sliced(prefix.size()).trimmed());
        if (!found)
            return std::nullopt;
    }
    return found;
}

std::optional<QString> TouchIDHelperPolicy::restoreError(const QString &leaseOperation, const QString &previous,
                                                         const QString &written, std::optional<bool> current)
{
    if (leaseOperation == legacyOperation)
        return u"Ambiguous legacy Touch ID backup has no system scope; manual recovery is required. No setting was "
               u"written and the lease is retained."_s;
    if (leaseOperation != operation)
        return u"Unrecognised Touch ID backup version; the lease is retained."_s;
    const auto writtenValue = binary(written);
    if (!binary(previous) || !writtenValue)
        return u"Invalid saved system Touch ID binary value; the lease is retained."_s;
    if (!current)
        return u"Could not read current system Touch ID unlock; the lease is retained."_s;
    if (*current != *writtenValue)
        return u"System Touch ID ownership mismatch: current value differs from saved written value; refusing to "
               u"overwrite an external change. The lease is retained."_s;
    return std::nullopt;
}

Result<> TouchID::applyTouchIDUnlock(Command &command, bool enabled)
{
    const CommandResult run = command.run(TouchIDHelperPolicy::path, TouchIDHelperPolicy::writeArguments(enabled));
    if (!run.succeeded())
        return Failure{u"bioutil could not change system Touch ID unlock: "_s + run.summary()};
    const auto readBack = readSetting(command);
    if (!readBack)
        return Failure{u"bioutil did not report a Touch ID unlock setting after the change."_s};
    if (*readBack != enabled)
        return Failure{u"bioutil reported success but Touch ID unlock reads back as "_s + bit(*readBack) + u'.'};
    return {};
}

HelperReply TouchID::setTouchIDUnlock(OperationContext &context, bool enable, const QString &componentID,
                                      const HelperRequest &request)
{
    if (!context.command.exists(TouchIDHelperPolicy::path))
        return HelperReply::failure(
            request.id, u"bioutil is missing at /usr/bin/bioutil; Touch ID unlock cannot be changed on this Mac."_s);
    const auto current = readSetting(context.command);
    if (!current)
        return HelperReply::failure(request.id,
                                    u"bioutil did not report a Touch ID unlock setting that could be parsed."_s);
    return applySetting(
        context, request, componentID,
        {
            .leaseOperation = TouchIDHelperPolicy::operation,
            .previous = bit(*current),
            .written = bit(enable),
            .saveFailurePrefix = u"Refusing to change Touch ID unlock without recording its previous value: "_s,
            .verb = u"change Touch ID unlock"_s,
            .successMessage = enable ? u"System Touch ID unlock enabled."_s : u"System Touch ID unlock disabled."_s,
            .write = [&] { return applyTouchIDUnlock(context.command, enable); },
            .readAgain = [&]() -> std::optional<QString> {
                const auto again = readSetting(context.command);
                return again ? std::optional(bit(*again)) : std::nullopt;
            },
        });
}

RestoreOutcome TouchID::restore(Command &command, const BackupStore::Entry &lease)
{
    const auto current = lease.operation == TouchIDHelperPolicy::operation ? readSetting(command) : std::nullopt;
    if (const auto error = TouchIDHelperPolicy::restoreError(lease.operation, lease.previous, lease.written, current))
        return RestoreOutcome::failed(*error);
    if (const auto applied = applyTouchIDUnlock(command, lease.previous == u"1"); !applied)
        return RestoreOutcome::failed(applied.error().message);
    return RestoreOutcome::restored();
}

} // namespace orlune::helper
