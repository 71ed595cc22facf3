#include "Orlune/Components/Engine/Probes/Probes.h"

#include "Platform/Machine.h"

namespace orlune::probes {

Probes::Probes(platform::Machine &machine, Clock &clock, UserDefaults &defaults,
               DisplayTopology::ExternalCount displays)
    : workProcesses(clock, machine.processList(), machine.applications(), defaults)
    , network(machine.networkCounters())
    , ssh(clock, machine.remoteLogins())
    , wifi(machine.wifi())
    , shortcuts(machine.shortcuts())
    , agentPresence(machine.processList(), machine.applications())
    , audio(machine.audioOutput(), clock)
    , bluetooth(machine.bluetooth())
    , volumes(machine.externalVolumes(), defaults, clock)
    , displayTopology(std::move(displays))
    , system(machine.sleepRequest())
{
}

void Probes::startWatching()
{
    bluetooth.startWatching();
    volumes.startWatching();
    wifi.startWatching();
}

} // namespace orlune::probes
