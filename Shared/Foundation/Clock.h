#pragma once

#include "Shared/Foundation/Handle.h"
#include "Shared/Foundation/Time.h"

#include <functional>

namespace orlune {

/// A scheduled call. Resetting or destroying it cancels the call, also from inside that call.
using Timer = Handle;

/// All the time that the product knows. It can be read on any thread; timers belong to the main thread.
class Clock {
public:
    virtual ~Clock() = default;

    virtual Date now() const = 0;
    virtual Uptime uptime() const = 0;

    Timer after(Seconds delay, std::function<void()> call) { return schedule(delay, Repeats::no, std::move(call)); }

    /// The first call comes after one interval.
    Timer every(Seconds interval, std::function<void()> call)
    {
        return schedule(interval, Repeats::yes, std::move(call));
    }

protected:
    enum class Repeats { no, yes };

    virtual Timer schedule(Seconds interval, Repeats repeats, std::function<void()> call) = 0;
};

} // namespace orlune
