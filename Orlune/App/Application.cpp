#include "Orlune/App/Application.h"

#include "Orlune/App/AppLiveness.h"
#include "Platform/Machine.h"

namespace orlune {

Application::Application(platform::Machine &machine, Clock &clock, UserDefaults &defaults)
    : machine(machine)
    , clock(clock)
    , defaults(defaults)
    , liveness(std::make_unique<AppLiveness>(machine.processStartTimes(), clock))
{
}

Application::~Application() = default;

} // namespace orlune
