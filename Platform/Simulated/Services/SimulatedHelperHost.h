#pragma once

#include "Platform/Services/HelperHost.h"

#include <memory>

namespace orlune::platform {

class SimulatedMac;

/// The helper's machine on the simulated Mac: its pmset, bioutil and nvram, its fan controller, and being root.
std::unique_ptr<HelperHost> makeSimulatedHelperHost(SimulatedMac &mac);

} // namespace orlune::platform
