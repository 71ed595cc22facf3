#pragma once

#include "Platform/BluetoothPower.h"
#include "Platform/CachedRead.h"

#include <QObject>
#include <QString>

namespace orlune::platform {

/// The first adapter of the Bluetooth daemon, asked again in the background at most every two seconds.
class LinuxBluetooth final : public BluetoothPower {
public:
    explicit LinuxBluetooth(Clock &clock);

    bool isControllable() const override { return !m_adapter.value().path.isEmpty(); }
    std::optional<bool> isOn() const override { return m_adapter.value().powered; }
    void setOn(bool on) override;

private:
    struct Adapter {
        QString path;
        std::optional<bool> powered;
    };

    static Adapter read();

    mutable CachedRead<Adapter> m_adapter;
    QObject m_context;
};

} // namespace orlune::platform
