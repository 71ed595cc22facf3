#include "Platform/Simulated/SimulatedMachine.h"

#include "Platform/Simulated/SimulatedAgentProcesses.h"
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
    std::shared_ptr<AgentProcesses> agentProcesses() override { return m_agentProcesses; }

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

    // Agents
    std::shared_ptr<AgentProcesses> m_agentProcesses = std::make_shared<SimulatedAgentProcesses>(m_mac);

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
