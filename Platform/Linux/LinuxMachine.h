#pragma once

#include "Platform/Machine.h"
#include "Shared/Foundation/Clock.h"

#include <memory>

namespace orlune::platform {

/// What no Linux laptop offers here: its hinge angle, fans, Touch ID, boot on lid open, wake sources and restart after
/// power loss are beyond what the kernel, logind and the firmware let a program read or set.
inline constexpr Facilities linuxFacilities =
    Facilities::all().without({Facility::hingeAngle, Facility::fans, Facility::touchID, Facility::bootOnLidOpen,
                               Facility::wakeSources, Facility::restartAfterPowerLoss});

std::unique_ptr<Machine> makeLinuxMachine(Clock &clock);

} // namespace orlune::platform
