#pragma once

#include <optional>

namespace orlune::platform {

/// The power switch of the Bluetooth controller. Reads come from memory, for the main thread.
class BluetoothPower {
public:
    virtual ~BluetoothPower() = default;

    /// Begins to follow the controller; until it has answered, there is none.
    virtual void startWatching() = 0;

    /// False when there is no controller that can be switched.
    virtual bool isControllable() const = 0;
    /// Nothing when the state is unknown.
    virtual std::optional<bool> isOn() const = 0;
    /// Returns at once; `isOn` follows when the controller has done it.
    virtual void setOn(bool on) = 0;
};

} // namespace orlune::platform
