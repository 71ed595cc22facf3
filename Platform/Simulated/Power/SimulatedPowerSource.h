#pragma once

#include "Platform/Lid/Lid.h"
#include "Platform/Power/PowerSource.h"
#include "Platform/Power/Thermal.h"

namespace orlune::platform {

class SimulatedMac;

/// "onBattery", "batteryPercent" and "hasBattery"; announces a change of any of them.
class SimulatedPowerSource final : public PowerSource {
public:
    explicit SimulatedPowerSource(SimulatedMac &mac);

    std::optional<QString> providingType() const override;
    std::optional<std::vector<std::optional<Description>>> sources() const override;

private:
    SimulatedMac &m_mac;
};

/// "thermalState": "nominal", "fair", "serious" or "critical".
class SimulatedThermal final : public Thermal {
public:
    explicit SimulatedThermal(SimulatedMac &mac) : m_mac(mac) { }

    ThermalState state() const override;

private:
    SimulatedMac &m_mac;
};

/// "lidClosed".
class SimulatedLid final : public Lid {
public:
    explicit SimulatedLid(SimulatedMac &mac);

    std::optional<bool> isClosed() const override;

private:
    SimulatedMac &m_mac;
    std::optional<bool> m_announced;
};

} // namespace orlune::platform
