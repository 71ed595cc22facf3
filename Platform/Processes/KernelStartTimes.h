#pragma once

#include "Platform/Processes/ProcessStartTimes.h"

namespace orlune::platform {

/// Start times from /proc. Both machines use it: Orlune's own executables are real processes on the simulated Mac too.
class KernelStartTimes : public ProcessStartTimes {
public:
    std::optional<double> startTime(int pid) const override;
};

} // namespace orlune::platform
