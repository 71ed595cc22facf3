#include "Orlune/App/Application.h"

#include "Orlune/App/AppLiveness.h"
#include "Orlune/App/AppState.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/Facts/Unavailable.h"
#include "Orlune/Components/Engine/Probes/Probes.h"
#include "Orlune/Power/PowerEngine.h"
#include "Platform/Machine.h"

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
    , agents(std::make_unique<NoAgentDetection>())
    , accessories(std::make_unique<NoLidAccessories>())
    , components(std::make_unique<BuiltInComponents>(
          BuiltInComponents::Needs{machine, clock, defaults, *power, *probes, *agents, *accessories}))
{
}

Application::~Application() = default;

} // namespace orlune
