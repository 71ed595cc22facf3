#pragma once

#include <optional>

namespace orlune::platform {

/// A process id and its start time together name one run of a program, however often the id is used again.
class ProcessStartTimes {
public:
    virtual ~ProcessStartTimes() = default;

    /// Seconds since 1970: the same number whenever and by whomever it is read. Nothing once the process has ended.
    virtual std::optional<double> startTime(int pid) const = 0;
};

} // namespace orlune::platform
