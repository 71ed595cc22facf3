#pragma once

#include "Shared/Foundation/Clock.h"

#include <atomic>
#include <map>
#include <memory>

namespace orlune::test {

/// Time that passes only when a test says so.
class ManualClock final : public Clock {
public:
    /// Starts at the real time, so that files written by the test look fresh.
    ManualClock();

    Date now() const override { return m_wallOffset.load() + m_elapsed.load(); }
    Uptime uptime() const override { return Uptime(1000s + m_elapsed.load()); }

    /// Fires every timer that falls due on the way, in order, and settles after each.
    void advance(Seconds duration);

    /// Runs queued calls and background work until there is none left.
    void settle();

    /// Moves the wall clock alone, as a sleep or the user does.
    void setNow(Date date) { m_wallOffset = date - m_elapsed.load(); }

    /// Switch this off in a test that makes background work hang.
    void setWaitsForBackgroundWork(bool waits) { m_waitsForBackgroundWork = waits; }

private:
    struct Entry;
    using Queue = std::multimap<std::chrono::microseconds, std::weak_ptr<Entry>>;

    Timer schedule(Seconds interval, Repeats repeats, std::function<void()> call) override;

    std::atomic<Date> m_wallOffset;
    std::atomic<std::chrono::microseconds> m_elapsed{};
    Queue m_due;
    bool m_waitsForBackgroundWork = true;
};

} // namespace orlune::test
