#pragma once

#include "Orlune/Components/Engine/Facts/EngineProbes.h"

namespace orlune {

namespace probes {
struct Probes;
} // namespace probes

class PowerEngine;
class UserDefaults;

/// The components' facts, read from this machine's probes.
class MachineFacts final : public EngineProbes {
public:
    MachineFacts(probes::Probes &probes, PowerEngine &power, UserDefaults &defaults);

    bool networkBusy() override;
    int remoteSessions() override;
    QSet<QString> currentJobIDs() override;
    std::optional<QString> currentSSID() override;
    bool isApplicationRunning(const QString &bundleID) override;
    bool isFrontmost(const AgentWork &thread) override;
    void runShortcut(const QString &name) override;

    std::optional<MuteSnapshot> muteSnapshot() override;
    bool setMuted(bool muted, std::uint32_t device) override;
    void fadeOut(Seconds duration) override;
    void cancelFade(bool restore) override;

    bool bluetoothIsControllable() override;
    std::optional<bool> bluetoothPowerState() override;
    void setBluetoothPower(bool on) override;

    QStringList externalVolumeIDs() override;
    QCoro::Task<QStringList> ejectForSleep(QSet<QString> excluding) override;
    void remountEjectedIfWanted() override;
    bool hasExternalDisplay() override;
    QCoro::Task<bool> requestSleep() override;

private:
    /// Before each drive: is this still a closed, unarmed Mac going to sleep with the component on?
    bool sleepStillWantsEject();

    probes::Probes &m_probes;
    PowerEngine &m_power;
    UserDefaults &m_defaults;
};

} // namespace orlune
