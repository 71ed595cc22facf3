#include "Orlune/App/Application.h"

#include "Orlune/Agents/AgentMonitor.h"
#include "Orlune/Agents/AgentScanner.h"
#include "Orlune/App/AppLiveness.h"
#include "Platform/Machine.h"
#include "Shared/Foundation/UserFolders.h"

namespace orlune {

Application::Application(platform::Machine &machine, Clock &clock, UserDefaults &defaults)
    : machine(machine)
    , clock(clock)
    , defaults(defaults)
    , liveness(std::make_unique<AppLiveness>(machine.processStartTimes(), clock))
    , agentMonitor(std::make_unique<AgentMonitor>(
          std::make_shared<AgentScanner>(machine.agentProcesses(), UserFolders::home()), defaults, clock))
{
}

Application::~Application() = default;

} // namespace orlune
