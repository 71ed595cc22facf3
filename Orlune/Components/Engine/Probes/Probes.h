#pragma once

#include "Orlune/Components/Engine/Probes/AgentPresence.h"
#include "Orlune/Components/Engine/Probes/Audio.h"
#include "Orlune/Components/Engine/Probes/Bluetooth.h"
#include "Orlune/Components/Engine/Probes/DisplayTopology.h"
#include "Orlune/Components/Engine/Probes/Network.h"
#include "Orlune/Components/Engine/Probes/SSH.h"
#include "Orlune/Components/Engine/Probes/Shortcuts.h"
#include "Orlune/Components/Engine/Probes/SystemSleep.h"
#include "Orlune/Components/Engine/Probes/Volumes.h"
#include "Orlune/Components/Engine/Probes/WiFi.h"
#include "Orlune/Components/Engine/Probes/WorkProcesses.h"

namespace orlune::platform {
class Machine;
} // namespace orlune::platform

namespace orlune::probes {

/// What the components read of the Mac and switch on it, one of each. Making it touches nothing.
struct Probes {
    Probes(platform::Machine &machine, Clock &clock, UserDefaults &defaults, DisplayTopology::ExternalCount displays);

    /// Begins to follow what changes rarely but must be known at once when the Mac goes to sleep. For the launch.
    void startWatching();

    WorkProcesses workProcesses;
    Network network;
    SSH ssh;
    WiFi wifi;
    Shortcuts shortcuts;
    AgentPresence agentPresence;
    Audio audio;
    Bluetooth bluetooth;
    Volumes volumes;
    DisplayTopology displayTopology;
    SystemSleep system;
};

} // namespace orlune::probes
