#pragma once

#include "Platform/Lid/Lid.h"
#include "Platform/Power/PowerSource.h"
#include "Platform/Power/Thermal.h"

#include <QPointer>

namespace orlune::platform {

class UPowerState;

/// The power daemon's view, kept in memory; without the daemon, the kernel's power supplies
/// (/sys/class/power_supply): a "Mains" or "USB" supply that is online means the charger, a "Battery" of the
/// system's own scope the internal battery. Nothing is known while the daemon has yet to answer its first question,
/// as what it will say may differ from the kernel's view; one that stays silent is not waited for.
class LinuxPowerSource final : public PowerSource {
public:
    explicit LinuxPowerSource(UPowerState *upower, QString sysfs = QStringLiteral("/sys"));

    std::optional<QString> providingType() const override;
    std::optional<std::vector<std::optional<Description>>> sources() const override;

private:
    UPowerState *m_upower;
    QString m_sysfs;
};

/// The kernel's thermal zones against their own trip points: a passive or hot trip reached is serious, a critical
/// one critical.
class LinuxThermal final : public Thermal {
public:
    explicit LinuxThermal(QString sysfs = QStringLiteral("/sys")) : m_sysfs(std::move(sysfs)) { }

    ThermalState state() const override;

private:
    QString m_sysfs;
};

} // namespace orlune::platform
