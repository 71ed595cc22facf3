#include "OrluneHelper/Operations/Operations.h"

#include "OrluneHelper/Settings/BootPreference.h"
#include "OrluneHelper/Settings/PowerSettings.h"
#include "OrluneHelper/Settings/TouchID.h"
#include "OrluneHelper/Settings/WakeSources.h"
#include "Shared/HelperProtocol/HelperService.h"

#include <QFileInfo>

#include <unistd.h>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

const QString nvram = QStringLiteral("/usr/sbin/nvram");

QString yesNo(bool value)
{
    return value ? u"yes"_s : u"no"_s;
}

void capability(QMap<QString, QString> &details, const QString &name, bool supported, const QString &reason)
{
    details.insert(name, supported ? u"supported"_s : u"unsupported"_s);
    if (!supported)
        details.insert(name + u".reason"_s, reason);
}

} // namespace

bool Operations::wakeStoreIsWritable() const
{
    // The store creates its folder with the missing parents, so the nearest folder that exists is the one to write.
    QString tested = m_stateDirectory;
    while (!QFileInfo(tested).isDir() && QFileInfo(tested).path() != tested)
        tested = QFileInfo(tested).path();
    return ::access(QFile::encodeName(tested).constData(), W_OK) == 0;
}

HelperReply Operations::statusReply(const HelperRequest &request)
{
    // A fan change that hangs holds the fans; the status says so rather than waiting for it.
    const auto fans = m_fans.supportWithin(2s).value_or(
        helper::FanControl::Support{false, u"fan control is busy with a change that has not finished"_s});
    QMap<QString, QString> details{
        {u"version"_s, version},
        {u"protocol"_s, HelperService::protocolVersion},
        {u"fan"_s, yesNo(fans.supported)},
        {u"bioutil"_s, yesNo(m_command.exists(TouchIDHelperPolicy::path))},
        {u"nvram"_s, yesNo(m_command.exists(nvram))},
        {u"leases"_s, leasedComponents().join(u',')},
    };
    addSettingCapabilities(details, fans);
    for (const HelperOperation operation :
         {HelperOperation::ping, HelperOperation::status, HelperOperation::restoreComponent,
          HelperOperation::restoreComponentLegacy, HelperOperation::restoreAll, HelperOperation::restoreSession,
          HelperOperation::requestStatus})
        details.insert(HelperOperations::rawValue(operation), u"supported"_s);
    addWakeCapabilities(details);

    const QString message =
        request.operation == HelperOperation::ping ? u"pong"_s : u"Orlune privileged helper 1 is ready."_s;
    return {request.id, true, message, details};
}

QStringList Operations::leasedComponents() const
{
    QStringList components;
    if (const auto leases = m_backups.list()) {
        for (const BackupStore::Entry &lease : *leases)
            if (!components.contains(lease.componentID))
                components.append(lease.componentID);
    }
    components.sort();
    return components;
}

void Operations::addSettingCapabilities(QMap<QString, QString> &details, const FanControl::Support &fans)
{
    capability(details, u"lowPowerMode"_s, bool(PowerSettings::readLowPowerMode(m_command)),
               u"pmset does not report a readable lowpowermode value"_s);
    capability(details, u"autoRestartAfterPowerLoss"_s, PowerSettings::readAutoRestart(m_command).has_value(),
               u"pmset does not report autorestart on this Mac"_s);
    const auto wakeSources = WakeSources::readBatteryWakeSources(m_command);
    capability(details, u"suppressWakeSources"_s, wakeSources && !wakeSources->isEmpty(),
               u"pmset does not report battery powernap, proximitywake or womp on this Mac"_s);
    capability(details, u"fanPercent"_s, fans.supported, fans.reason);
    const CommandResult touchID = m_command.run(TouchIDHelperPolicy::path, TouchIDHelperPolicy::readArguments);
    capability(details, u"touchIDUnlock"_s, touchID.succeeded() && TouchIDHelperPolicy::parse(touchID.stdout),
               u"bioutil did not report a readable Touch ID setting"_s);
    const CommandResult boot = m_command.run(nvram, BootPreferencePolicy::readArguments);
    capability(
        details, u"bootOnLidOpen"_s,
        boot.succeeded()
            && !std::holds_alternative<BootPreferencePolicy::Unsupported>(BootPreferencePolicy::parse(boot.stdout)),
        u"nvram did not report a readable BootPreference value"_s);
}

void Operations::addWakeCapabilities(QMap<QString, QString> &details) const
{
    // A machine without a wake alarm cannot keep a wake however writable the store is.
    const auto wakesUnavailable = m_host.wakeScheduleUnavailable();
    const bool wakesSupported = !wakesUnavailable && wakeStoreIsWritable();
    const QString wakeReason = wakesUnavailable.value_or(u"the helper wake store is not writable"_s);
    for (const HelperOperation operation :
         {HelperOperation::scheduleWake, HelperOperation::cancelWake, HelperOperation::wakeSchedules})
        capability(details, HelperOperations::rawValue(operation), wakesSupported, wakeReason);
}

HelperReply Operations::requestStatusReply(const HelperRequest &request)
{
    const QUuid asked = request.requestID.value_or(request.id);
    const QString idText = HelperUuid::text(asked);
    const QString prefix = u"request."_s + idText;
    QMap<QString, QString> details{{u"protocol"_s, HelperService::protocolVersion}};

    const auto found = m_journal.record(asked);
    if (!found) {
        details.insert(prefix + u".state"_s, u"unknown"_s);
        details.insert(prefix + u".message"_s, u"The request journal could not be read: "_s + found.error().message);
        return {request.id, false,
                u"The privileged helper could not read its request journal: "_s + found.error().message, details};
    }
    if (!*found) {
        details.insert(prefix + u".state"_s, u"unknown"_s);
        return {request.id, true, u"No journal record exists for request "_s + idText + u'.', details};
    }
    const RequestJournal::Record &record = **found;
    const QString state = HelperRequestStates::rawValue(record.state);
    details.insert(prefix + u".state"_s, state);
    details.insert(prefix + u".operation"_s, record.operation);
    details.insert(prefix + u".lease"_s, record.leaseComponent.value_or(QString()));
    details.insert(prefix + u".message"_s, record.message.value_or(QString()));
    details.insert(prefix + u".finishedAt"_s, record.finishedAt ? Iso8601::format(*record.finishedAt) : QString());
    return {request.id, true, u"Request "_s + idText + u" is "_s + state + u'.', details};
}

} // namespace orlune::helper
