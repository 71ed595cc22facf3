#pragma once

#include "Platform/Machine.h"
#include "Shared/Foundation/Clock.h"

#include <memory>

namespace orlune::platform {

std::unique_ptr<Machine> makeLinuxMachine(Clock &clock);

} // namespace orlune::platform
