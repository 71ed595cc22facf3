#pragma once

#include "Platform/Services/HelperHost.h"

#include <memory>

namespace orlune::platform {

/// The helper's machine on Linux: low power mode from the platform profile and wakes from the kernel's wake alarm.
/// Linux has no counterpart for the rest, which the helper reports as unsupported.
std::unique_ptr<HelperHost> makeLinuxHelperHost();

} // namespace orlune::platform
