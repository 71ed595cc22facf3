#include "Orlune/App/Application.h"

#include "Orlune/App/AppLiveness.h"
#include "Orlune/App/AppState.h"
#include "Orlune/Components/Engine/Probes/Probes.h"
#include "Orlune/Kit/Theme/AppAppearance.h"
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
    , appearance(std::make_unique<AppAppearance>(defaults, machine.desktopAppearance(),
                                                 qEnvironmentVariableIsSet("ORLUNE_APPEARANCE")
                                                     ? std::optional(qEnvironmentVariable("ORLUNE_APPEARANCE"))
                                                     : std::nullopt))
{
}

Application::~Application() = default;

} // namespace orlune
