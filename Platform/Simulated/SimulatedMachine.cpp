#include "Platform/Simulated/SimulatedMachine.h"

#include "Platform/Simulated/SimulatedLoginItem.h"
#include "Platform/Simulated/SimulatedPowerAssertions.h"
#include "Platform/Simulated/SimulatedPowerSource.h"
#include "Platform/Simulated/SimulatedStartTimes.h"

namespace orlune::platform {

namespace {

class SimulatedMachine final : public Machine {
public:
    SimulatedMachine(SimulatedMac &mac, Clock &clock) : m_mac(mac), m_clock(clock) { }

    // The application itself
    LoginItemService &loginItem() override { return m_loginItem; }
    ProcessStartTimes &processStartTimes() override { return m_processStartTimes; }

    // Power and the lid
    PowerAssertions &powerAssertions() override { return m_powerAssertions; }
    LidCloseControl &lidCloseControl() override { return m_lidCloseControl; }
    PowerSource &powerSource() override { return m_powerSource; }
    Thermal &thermal() override { return m_thermal; }
    Lid &lid() override { return m_lid; }

    // Agents

    // What components watch and switch

    // The helper and the watchdog

    // The desktop

private:
    SimulatedMac &m_mac;
    Clock &m_clock;

    // The application itself
    SimulatedLoginItem m_loginItem{m_mac};
    SimulatedStartTimes m_processStartTimes{m_mac};

    // Power and the lid
    SimulatedPowerAssertions m_powerAssertions{m_mac};
    SimulatedLidCloseControl m_lidCloseControl{m_mac};
    SimulatedPowerSource m_powerSource{m_mac};
    SimulatedThermal m_thermal{m_mac};
    SimulatedLid m_lid{m_mac};

    // Agents

    // What components watch and switch

    // The helper and the watchdog

    // The desktop
};

} // namespace

std::unique_ptr<Machine> makeSimulatedMachine(SimulatedMac &mac, Clock &clock)
{
    return std::make_unique<SimulatedMachine>(mac, clock);
}

} // namespace orlune::platform
