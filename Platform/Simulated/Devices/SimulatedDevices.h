#pragma once

#include "Platform/Devices/BluetoothPower.h"
#include "Platform/Devices/ExternalVolumes.h"
#include "Platform/Sound/AudioOutput.h"

namespace orlune::platform {

class SimulatedMac;

/// The output device under "audio".
class SimulatedAudioOutput final : public AudioOutput {
public:
    explicit SimulatedAudioOutput(SimulatedMac &mac) : m_mac(mac) { }

    std::optional<Device> defaultDevice() const override;
    std::optional<bool> isMuted(Device device) const override;
    bool setMuted(Device device, bool muted) override;
    std::optional<float> volume(Device device) const override;
    bool setVolume(Device device, float volume) override;

private:
    SimulatedMac &m_mac;
};

/// The controller under "bluetooth".
class SimulatedBluetooth final : public BluetoothPower {
public:
    explicit SimulatedBluetooth(SimulatedMac &mac) : m_mac(mac) { }

    void startWatching() override { }
    bool isControllable() const override;
    std::optional<bool> isOn() const override;
    void setOn(bool on) override;

private:
    SimulatedMac &m_mac;
};

/// The drives under "volumes", and "backupRunning".
class SimulatedVolumes final : public ExternalVolumes {
public:
    explicit SimulatedVolumes(SimulatedMac &mac) : m_mac(mac) { }

    void startWatching() override { }
    QList<Volume> volumes() const override;
    Result<> eject(const QString &device) override;
    Result<> mount(const QString &device) override;
    std::optional<bool> isBackupRunning() const override;

private:
    Result<> setMounted(const QString &call, const QString &device, bool mounted);

    SimulatedMac &m_mac;
};

} // namespace orlune::platform
