#pragma once

#include "Shared/Foundation/Clock.h"
#include "Shared/HelperProtocol/LivenessRecord.h"

namespace orlune {

namespace platform {
class ProcessStartTimes;
} // namespace platform

/// The only writer of the record by which the watchdog tells a crash in mid-session from an orderly quit.
class AppLiveness {
public:
    AppLiveness(const platform::ProcessStartTimes &startTimes, const Clock &clock);

    /// Publishes an unarmed record of a new generation, and gives the watchdog a fresh set of retries.
    bool beginIdle();

    /// True when the record on disk says this, whether or not it had to be written.
    bool sync(bool armed, std::optional<Date> armedAt);

    /// From here on the record keeps its last state, so that a crash during the cleanup still looks armed.
    void beginTermination() { m_terminating = true; }

    /// Removes the record, unless it is another process's.
    void clear();

private:
    std::optional<LivenessRecord> freshRecord() const;
    bool publish(const LivenessRecord &record);

    const platform::ProcessStartTimes &m_startTimes;
    const Clock &m_clock;
    std::optional<LivenessRecord> m_current;
    bool m_lastWriteFailed = false;
    bool m_terminating = false;
};

} // namespace orlune
