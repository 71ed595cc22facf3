#pragma once

#include "Platform/Machine.h"
#include "Shared/Foundation/Clock.h"

#include <memory>

namespace orlune::platform {

class SimulatedMac;

std::unique_ptr<Machine> makeSimulatedMachine(SimulatedMac &mac, Clock &clock);

} // namespace orlune::platform
