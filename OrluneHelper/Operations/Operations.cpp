#include "OrluneHelper/Operations/Operations.h"

#include "OrluneHelper/Fans/FanOperations.h"
#include "OrluneHelper/Operations/Restores.h"
#include "OrluneHelper/Settings/BootPreference.h"
#include "OrluneHelper/Settings/PowerSettings.h"
#include "OrluneHelper/Settings/TouchID.h"
#include "OrluneHelper/Settings/WakeSources.h"
#include "Shared/Foundation/Text.h"

#include <QFileInfo>

#include <chrono>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

Date currentTime()
{
    return std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
}

std::optional<QString> defaultComponentID(HelperOperation operation)
{
    switch (operation) {
    case HelperOperation::lowPowerMode:
        return u"lowPowerWhileClosed"_s;
    case HelperOperation::suppressWakeSources:
        return u"sleepMeansSleep"_s;
    case HelperOperation::fanPercent:
        return u"fanBoost"_s;
    case HelperOperation::touchIDUnlock:
        return u"passwordAfterClose"_s;
    case HelperOperation::bootOnLidOpen:
        return u"stayOffWhenOpened"_s;
    case HelperOperation::autoRestartAfterPowerLoss:
        return u"homeServer"_s;
    case HelperOperation::scheduleWake:
    case HelperOperation::cancelWake:
        return u"sleepUntilReset"_s;
    default:
        return std::nullopt;
    }
}

bool isRestore(HelperOperation operation)
{
    return operation == HelperOperation::restoreComponent || operation == HelperOperation::restoreComponentLegacy;
}

bool isWholeStoreRestore(HelperOperation operation)
{
    return operation == HelperOperation::restoreAll || operation == HelperOperation::restoreSession;
}

} // namespace

Operations::Operations(platform::HelperHost &host, const QString &stateDirectory)
    : m_host(host)
    , m_stateDirectory(stateDirectory)
    , m_command(host.tools())
    , m_backups(stateDirectory)
    , m_journal(stateDirectory)
    , m_fans(host.fans())
    , m_wakes(
          WakeStore(stateDirectory), [] { return secondsSince1970(currentTime()); },
          [this](const QString &path, const QStringList &arguments) { return m_command.run(path, arguments); })
    , m_context{m_command, m_backups, m_journal, m_fans, currentTime}
{
}

HelperReply Operations::perform(const HelperRequest &request)
{
    switch (request.operation) {
    case HelperOperation::ping:
    case HelperOperation::status:
        return statusReply(request);
    case HelperOperation::requestStatus:
        return requestStatusReply(request);
    case HelperOperation::wakeSchedules: {
        const WakeOutcome outcome = m_wakes.list();
        return {request.id, outcome.ok, outcome.message, outcome.details};
    }
    default: {
        const std::scoped_lock lock(m_mutationLock);
        return performMutation(request);
    }
    }
}

bool Operations::isValidComponentID(const QString &componentID)
{
    return !componentID.isEmpty() && Text::characterCount(componentID) <= 128 && componentID.trimmed() == componentID
        && std::ranges::none_of(componentID.toUcs4(), [](char32_t scalar) { return scalar < 32 || scalar == 127; });
}

std::optional<QString> Operations::checkedComponentID(const HelperRequest &request)
{
    if (!request.componentID.isEmpty())
        return isValidComponentID(request.componentID) ? std::optional(request.componentID) : std::nullopt;
    return defaultComponentID(request.operation);
}

std::optional<QString> Operations::refusal(const HelperRequest &request) const
{
    const auto missingBoolean = [&](QLatin1StringView name) -> std::optional<QString> {
        if (!request.boolValue)
            return name + u" requires a boolean value."_s;
        return std::nullopt;
    };
    std::optional<QString> valueRefusal;
    switch (request.operation) {
    case HelperOperation::lowPowerMode:
        valueRefusal = missingBoolean("lowPowerMode"_L1);
        break;
    case HelperOperation::suppressWakeSources:
        if (request.boolValue != true)
            valueRefusal = u"suppressWakeSources requires true; use restoreComponent to undo it."_s;
        break;
    case HelperOperation::fanPercent:
        if (!request.intValue)
            valueRefusal = u"fanPercent requires 30...100, or 0 for automatic control."_s;
        else if (*request.intValue != 0 && (*request.intValue < 30 || *request.intValue > 100))
            valueRefusal = u"fanPercent must be 30...100 (0 restores automatic control)."_s;
        break;
    case HelperOperation::touchIDUnlock:
        valueRefusal = missingBoolean("touchIDUnlock"_L1);
        break;
    case HelperOperation::bootOnLidOpen:
        valueRefusal = missingBoolean("bootOnLidOpen"_L1);
        break;
    case HelperOperation::autoRestartAfterPowerLoss:
        valueRefusal = missingBoolean("autoRestartAfterPowerLoss"_L1);
        break;
    case HelperOperation::restoreComponent:
    case HelperOperation::restoreComponentLegacy:
        if (!isValidComponentID(request.componentID))
            return u"restoreComponent requires a non-empty, well-formed component identifier."_s;
        return std::nullopt;
    case HelperOperation::restoreAll:
    case HelperOperation::restoreSession:
        return std::nullopt;
    default:
        break;
    }
    if (valueRefusal)
        return valueRefusal;
    if (!checkedComponentID(request))
        return u"The component identifier is missing or malformed."_s;
    return std::nullopt;
}

HelperReply Operations::performMutation(const HelperRequest &request)
{
    if (const auto refused = refusal(request))
        return HelperReply::failure(request.id, *refused);
    const QString componentID = isWholeStoreRestore(request.operation)
        ? QString()
        : (isRestore(request.operation) ? request.componentID : *checkedComponentID(request));
    const QString name = HelperOperations::rawValue(request.operation);

    if (const auto begun = m_journal.begin(request.id, request.operation, componentID, currentTime()); !begun)
        return HelperReply::failure(request.id,
                                    u"Refusing to run "_s + name + u": the request journal could not record it ("_s
                                        + begun.error().message
                                        + u"). No setting was changed. Query requestStatus with this "
                                          u"request's UUID before retrying."_s);

    HelperReply reply = run(request, componentID);

    const bool leaseRemains =
        isWholeStoreRestore(request.operation) ? m_backups.holdsAnyLease() : m_backups.holdsLease(componentID);
    HelperRequestState state = HelperRequestState::succeeded;
    std::optional<QString> leaseComponent;
    if (!reply.ok && leaseRemains) {
        state = HelperRequestState::failedWithRecoveryLease;
        if (!isWholeStoreRestore(request.operation) && !componentID.isEmpty())
            leaseComponent = componentID;
    } else if (!reply.ok) {
        state = HelperRequestState::failedBeforeMutation;
    }
    if (const auto finished = m_journal.finish(request.id, state, leaseComponent, reply.message, currentTime());
        !finished) {
        reply.ok = false;
        reply.message += u" The request journal could not record the result ("_s + finished.error().message
            + u"); the outcome is unknown until requestStatus or the saved lease is inspected."_s;
    }
    return reply;
}

HelperReply Operations::run(const HelperRequest &request, const QString &componentID)
{
    const bool enable = request.boolValue.value_or(false);
    switch (request.operation) {
    case HelperOperation::lowPowerMode:
        return PowerSettings::setLowPowerMode(m_context, enable, componentID, request);
    case HelperOperation::suppressWakeSources:
        return WakeSources::setWakeSourcesSuppressed(m_context, componentID, request);
    case HelperOperation::fanPercent:
        return FanOperations::setFanPercent(m_context, int(*request.intValue), componentID, request);
    case HelperOperation::touchIDUnlock:
        return TouchID::setTouchIDUnlock(m_context, enable, componentID, request);
    case HelperOperation::bootOnLidOpen:
        return BootPreference::setBootOnLidOpen(m_context, enable, componentID, request);
    case HelperOperation::autoRestartAfterPowerLoss:
        return PowerSettings::setAutoRestart(m_context, enable, componentID, request);
    case HelperOperation::restoreComponent:
    case HelperOperation::restoreComponentLegacy:
        return Restores::restoreComponent(m_context, componentID, request);
    case HelperOperation::restoreAll:
        return Restores::restoreAll(m_context, request);
    case HelperOperation::restoreSession:
        return Restores::restoreSession(m_context, request);
    case HelperOperation::scheduleWake: {
        if (auto refused = noteWriteStarts(m_context, request, u"schedule a wake"_s))
            return *std::move(refused);
        const WakeOutcome outcome = m_wakes.schedule(request.dateValue, componentID);
        return {request.id, outcome.ok, outcome.message, outcome.details};
    }
    case HelperOperation::cancelWake: {
        if (auto refused = noteWriteStarts(m_context, request, u"cancel a wake"_s))
            return *std::move(refused);
        const WakeOutcome outcome = m_wakes.cancel(request.dateValue);
        return {request.id, outcome.ok, outcome.message, outcome.details};
    }
    default:
        return HelperReply::failure(request.id, u"The helper received a request it could not decode."_s);
    }
}

QString Operations::recoverJournalAtStartup()
{
    const auto recovered = m_journal.recoverInterrupted(currentTime());
    if (recovered) {
        if (*recovered > 0)
            return u"request journal: marked %1 interrupted request(s) as unknown"_s.arg(*recovered);
        return u"request journal: no interrupted requests to recover"_s;
    }
    using Kind = RequestJournal::Error::Kind;
    const auto &error = recovered.error();
    if (error.kind == Kind::unreadable || error.kind == Kind::unsupportedVersion)
        return repairUnreadableJournal(error.message);
    return u"request journal unavailable at startup ("_s + error.message
        + u"); mutations will be refused until it can be written"_s;
}

QString Operations::repairUnreadableJournal(const QString &reason)
{
    const auto leases = m_backups.list();
    if (!leases)
        return u"request journal is unusable at startup ("_s + reason + u") and the saved leases could not be read ("_s
            + leases.error().message
            + u"); leaving the journal untouched and refusing mutations until both can be inspected"_s;
    const auto archived = RequestJournal::archiveUnreadable(m_journal.directoryPath(), currentTime());
    if (!archived)
        return u"request journal is unusable at startup ("_s + reason + u") and could not be archived ("_s
            + archived.error().message + u"); mutations will be refused until it can be repaired"_s;
    const QString archivePath = archived->value_or(u"no journal file was present to archive"_s);

    QList<RequestJournal::RecoveryLease> recoveryLeases;
    for (const BackupStore::Entry &lease : *leases)
        recoveryLeases.append({lease.componentID, lease.operation});
    const auto repaired = m_journal.repair(recoveryLeases, currentTime());
    if (!repaired) {
        // Putting the unreadable file back keeps every mutation refused instead of running without a journal.
        QString putBack;
        if (!*archived)
            putBack = u"No archived journal was available to restore."_s;
        else if (QFileInfo::exists(m_journal.filePath()))
            putBack = u"The repaired journal is present but could not be finalized."_s;
        else if (QFile::rename(**archived, m_journal.filePath()))
            putBack = u"The unreadable journal was restored in place so mutations keep failing closed."_s;
        else
            putBack = u"The unreadable journal could not be restored (it could not be moved); its archived copy "
                      u"remains at "_s
                + **archived + u'.';
        return u"request journal was unusable and archived to "_s + archivePath
            + u", but the repaired journal could not be written ("_s + repaired.error().message + u"); "_s + putBack
            + u" Mutations stay refused until the journal can be written."_s;
    }
    return u"request journal was unusable (%1); archived to %2; rebuilt %3 recovery record(s) from saved leases, "
           u"skipped %4 unrepairable lease(s)"_s.arg(reason, archivePath)
               .arg(repaired->repaired)
               .arg(repaired->skipped);
}

} // namespace orlune::helper
