#include "Platform/Simulated/SimulatedMachine.h"

#include "Platform/Simulated/SimulatedDesktopAppearance.h"
#include "Platform/Simulated/SimulatedLoginItem.h"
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

    // Agents

    // What components watch and switch

    // The helper and the watchdog

    // The desktop
    DesktopAppearance &desktopAppearance() override { return m_desktopAppearance; }

private:
    SimulatedMac &m_mac;
    Clock &m_clock;

    // The application itself
    SimulatedLoginItem m_loginItem{m_mac};
    SimulatedStartTimes m_processStartTimes{m_mac};

    // Power and the lid

    // Agents

    // What components watch and switch

    // The helper and the watchdog

    // The desktop
    SimulatedDesktopAppearance m_desktopAppearance{m_mac};
};

} // namespace

std::unique_ptr<Machine> makeSimulatedMachine(SimulatedMac &mac, Clock &clock)
{
    return std::make_unique<SimulatedMachine>(mac, clock);
}

} // namespace orlune::platform
