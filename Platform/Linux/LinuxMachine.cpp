#include "Platform/Linux/LinuxMachine.h"

#include "Platform/KernelStartTimes.h"
#include "Platform/Linux/LinuxAgentProcesses.h"
#include "Platform/Linux/LinuxLoginItem.h"
#include "Shared/Foundation/Bundle.h"

namespace orlune::platform {

namespace {

class LinuxMachine final : public Machine {
public:
    explicit LinuxMachine(Clock &clock) : m_clock(clock) { }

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
    Clock &m_clock;

    // The application itself
    LinuxLoginItem m_loginItem{Bundle::current().application()};
    KernelStartTimes m_processStartTimes;

    // Power and the lid

    // Agents
    std::shared_ptr<AgentProcesses> m_agentProcesses = std::make_shared<LinuxAgentProcesses>();

    // What components watch and switch

    // The helper and the watchdog

    // The desktop
};

} // namespace

std::unique_ptr<Machine> makeLinuxMachine(Clock &clock)
{
    return std::make_unique<LinuxMachine>(clock);
}

} // namespace orlune::platform
