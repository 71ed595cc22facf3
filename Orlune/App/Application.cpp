#include "Orlune/App/Application.h"

#include "Orlune/App/AppLiveness.h"
#include "Orlune/App/AppState.h"
#include "Orlune/Components/Custom/ComponentMachineHost.h"
#include "Orlune/Components/Custom/ComponentRuntime.h"
#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Components/Engine/Probes/Probes.h"
#include "Orlune/Power/PowerEngine.h"
#include "Platform/Machine.h"
#include "Shared/Foundation/UserFolders.h"

namespace orlune {

Application::Application(platform::Machine &machine, Clock &clock, UserDefaults &defaults)
    : machine(machine)
    , clock(clock)
    , defaults(defaults)
    , liveness(std::make_unique<AppLiveness>(machine.processStartTimes(), clock))
    , power(std::make_unique<PowerEngine>(machine, clock, defaults, [this] { return appState->lowBatteryGuard(); }))
    , appState(std::make_unique<AppState>(defaults, machine.loginItem(), *power))
    , probes(std::make_unique<probes::Probes>(machine, clock, defaults,
                                              [this] { return std::optional(power->externalDisplayCount()); }))
    , componentStore(std::make_unique<ComponentStore>(UserFolders::support(), defaults, clock))
    , componentHost(std::make_unique<ComponentMachineHost>(*power, machine, clock))
    , componentRuntime(std::make_unique<ComponentRuntime>(*componentStore, *componentHost, clock))
{
}

Application::~Application() = default;

} // namespace orlune
