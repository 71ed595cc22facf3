#include "OrluneHelper/Settings/BootPreference.h"

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

const QString nvram = QStringLiteral("/usr/sbin/nvram");

QString trimmedBlanks(QString text)
{
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return text;
}

BootPreferencePolicy::Read readVariable(Command &command)
{
    const CommandResult run = command.run(nvram, BootPreferencePolicy::readArguments);
    return run.succeeded() ? BootPreferencePolicy::parse(run.stdout) : BootPreferencePolicy::Unsupported{};
}

/// The variable's value as leases write it.
std::optional<QString> currentText(const BootPreferencePolicy::Read &read)
{
    if (const auto *state = std::get_if<BootPreferencePolicy::State>(&read))
        return state->token;
    if (std::holds_alternative<BootPreferencePolicy::Absent>(read))
        return BootPreferencePolicy::absentToken;
    return std::nullopt;
}

} // namespace

QString BootPreferencePolicy::writeToken(bool bootAllowed)
{
    return bootAllowed ? absentToken : lidAndPowerToken;
}

std::optional<QStringList> BootPreferencePolicy::writeArguments(const QString &token)
{
    if (token == absentToken)
        return QStringList{u"-d"_s, key};
    if (tokens.contains(token))
        return QStringList{key + u'=' + token};
    return std::nullopt;
}

std::optional<QString> BootPreferencePolicy::token(const QString &text)
{
    return text == absentToken || tokens.contains(text) ? std::optional(text) : std::nullopt;
}

BootPreferencePolicy::Read BootPreferencePolicy::parse(const QString &listing)
{
    for (const QString &line : listing.split(u'\n')) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0 || line.first(tab) != key)
            continue;
        const QString value = trimmedBlanks(line.sliced(tab + 1));
        return tokens.contains(value) ? Read(State{value}) : Read(Unsupported{});
    }
    return Absent{};
}

BootPreferencePolicy::RestorePlan BootPreferencePolicy::restorePlan(const QString &previous, const QString &written,
                                                                    const Read &current)
{
    if (!token(previous))
        return Refuse{u"Invalid saved BootPreference value '"_s + previous
                      + u"'; no setting was written and the lease is retained."_s};
    if (!token(written))
        return Refuse{u"Invalid saved BootPreference written value '"_s + written
                      + u"'; no setting was written and the lease is retained."_s};
    const auto now = currentText(current);
    if (!now)
        return Refuse{u"Could not read the current BootPreference value; no setting was written and the lease is "
                      u"retained."_s};
    if (*now != written)
        return Refuse{u"BootPreference ownership mismatch: the current value differs from the saved written value; "
                      u"refusing to overwrite an external change. The lease is retained."_s};
    if (previous == absentToken)
        return Delete{};
    return Write{previous};
}

Result<> BootPreference::applyBootPreference(Command &command, const QString &token)
{
    const auto arguments = BootPreferencePolicy::writeArguments(token);
    if (!arguments)
        return Failure{u"Refusing to write an unrecognised BootPreference value '"_s + token + u"'."_s};
    const CommandResult run = command.run(nvram, *arguments);
    if (!run.succeeded()) {
        const QString errors = run.stderr.trimmed();
        return Failure{u"nvram could not "_s + (arguments->contains(u"-d"_s) ? u"delete"_s : u"write"_s)
                       + u" BootPreference: "_s + (errors.isEmpty() ? run.summary() : errors)};
    }
    // nvram does not read back what it stored, so its exit status is all there is to go by.
    return {};
}

HelperReply BootPreference::setBootOnLidOpen(OperationContext &context, bool allowed, const QString &componentID,
                                             const HelperRequest &request)
{
    const auto current = currentText(readVariable(context.command));
    if (!current)
        return HelperReply::failure(request.id,
                                    u"BootPreference is not readable from NVRAM; refusing to change a "
                                    u"value that cannot be read back."_s);
    const QString written = BootPreferencePolicy::writeToken(allowed);
    return applySetting(
        context, request, componentID,
        {
            .leaseOperation = u"bootOnLidOpen"_s,
            .previous = *current,
            .written = written,
            .saveFailurePrefix = u"Refusing to change BootPreference without recording its previous value: "_s,
            .verb = u"change BootPreference"_s,
            .successMessage =
                allowed ? u"The Mac will boot when the lid opens."_s : u"The Mac will stay off when the lid opens."_s,
            .write = [&] { return applyBootPreference(context.command, written); },
            .readAgain = [&] { return currentText(readVariable(context.command)); },
        });
}

RestoreOutcome BootPreference::restore(Command &command, const BackupStore::Entry &lease)
{
    const auto plan = BootPreferencePolicy::restorePlan(lease.previous, lease.written, readVariable(command));
    if (const auto *refuse = std::get_if<BootPreferencePolicy::Refuse>(&plan))
        return RestoreOutcome::failed(refuse->reason);
    const auto *write = std::get_if<BootPreferencePolicy::Write>(&plan);
    if (const auto applied = applyBootPreference(command, write ? write->token : BootPreferencePolicy::absentToken);
        !applied)
        return RestoreOutcome::failed(applied.error().message);
    return RestoreOutcome::restored();
}

} // namespace orlune::helper
