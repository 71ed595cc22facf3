#pragma once

#include "Platform/Devices/BluetoothPower.h"

namespace orlune::probes {

/// The Bluetooth controller's power, for Bluetooth Off While Closed. For the main thread.
class Bluetooth {
public:
    explicit Bluetooth(platform::BluetoothPower &power) : m_power(power) { }

    /// Until then the controller is unknown.
    void startWatching() { m_power.startWatching(); }

    bool isControllable() const { return m_power.isControllable(); }
    /// Nothing when there is no controller or its state is unknown.
    std::optional<bool> powerState() const { return m_power.isOn(); }
    /// Does nothing without a controller.
    void setPower(bool on);

private:
    platform::BluetoothPower &m_power;
};

} // namespace orlune::probes
