#pragma once

#include "Platform/Devices/BluetoothPower.h"
#include "Platform/Linux/LinuxObjectWatch.h"

namespace orlune::platform {

/// The first adapter of the Bluetooth daemon, followed through its signals.
class LinuxBluetooth final : public BluetoothPower {
public:
    LinuxBluetooth();

    void startWatching() override { m_watch.start(); }
    bool isControllable() const override { return !adapterPath().isEmpty(); }
    std::optional<bool> isOn() const override;
    void setOn(bool on) override;

private:
    QString adapterPath() const;

    LinuxObjectWatch m_watch;
};

} // namespace orlune::platform
