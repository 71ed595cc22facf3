#include "Orlune/Components/Engine/Facts/MachineFacts.h"

#include "Orlune/Components/Engine/Facts/AgentActivity.h"
#include "Orlune/Components/Engine/Probes/Probes.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

MachineFacts::MachineFacts(probes::Probes &probes, PowerEngine &power, UserDefaults &defaults)
    : m_probes(probes)
    , m_power(power)
    , m_defaults(defaults)
{
}

bool MachineFacts::networkBusy()
{
    return m_probes.network.busy();
}

int MachineFacts::remoteSessions()
{
    return m_probes.ssh.activeSessions();
}

QSet<QString> MachineFacts::currentJobIDs()
{
    return m_probes.workProcesses.currentIDs();
}

std::optional<QString> MachineFacts::currentSSID()
{
    return m_probes.wifi.currentSSID();
}

bool MachineFacts::isApplicationRunning(const QString &bundleID)
{
    const auto running = m_probes.workProcesses.runningApplications();
    return std::ranges::any_of(running, [&](const auto &application) { return application.bundleId == bundleID; });
}

bool MachineFacts::isFrontmost(const AgentWork &thread)
{
    return m_probes.agentPresence.isFrontmost(thread.pid);
}

void MachineFacts::runShortcut(const QString &name)
{
    m_probes.shortcuts.run(name);
}

std::optional<EngineProbes::MuteSnapshot> MachineFacts::muteSnapshot()
{
    const auto snapshot = m_probes.audio.muteSnapshot();
    if (!snapshot)
        return std::nullopt;
    return MuteSnapshot{std::uint32_t(snapshot->device), snapshot->muted};
}

bool MachineFacts::setMuted(bool muted, std::uint32_t device)
{
    return m_probes.audio.setMuted(muted, device);
}

void MachineFacts::fadeOut(Seconds duration)
{
    m_probes.audio.fadeOut(duration);
}

void MachineFacts::cancelFade(bool restore)
{
    m_probes.audio.cancelFade(restore);
}

bool MachineFacts::bluetoothIsControllable()
{
    return m_probes.bluetooth.isControllable();
}

std::optional<bool> MachineFacts::bluetoothPowerState()
{
    return m_probes.bluetooth.powerState();
}

void MachineFacts::setBluetoothPower(bool on)
{
    m_probes.bluetooth.setPower(on);
}

QStringList MachineFacts::externalVolumeIDs()
{
    QStringList ids;
    for (const auto &volume : m_probes.volumes.external())
        ids.append(probes::Volumes::identifier(volume));
    return ids;
}

QCoro::Task<QStringList> MachineFacts::ejectForSleep(QSet<QString> excluding)
{
    co_return co_await m_probes.volumes.ejectForSleep(std::move(excluding), [this] { return sleepStillWantsEject(); });
}

bool MachineFacts::sleepStillWantsEject()
{
    const QStringList enabled = m_defaults.strings(u"enabledComponentIDs"_s).value_or(QStringList());
    return enabled.contains(u"ejectOnSleep"_s) && !m_power.isArmed() && m_power.lidClosed() && !hasExternalDisplay();
}

void MachineFacts::remountEjectedIfWanted()
{
    m_probes.volumes.remountEjectedIfWanted();
}

bool MachineFacts::hasExternalDisplay()
{
    return m_probes.displayTopology.hasExternalDisplay();
}

QCoro::Task<bool> MachineFacts::requestSleep()
{
    co_return co_await m_probes.system.sleep();
}

} // namespace orlune
