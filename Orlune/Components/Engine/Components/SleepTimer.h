#pragma once

#include "Shared/Foundation/TaskScope.h"

#include <optional>

namespace orlune {

struct ComponentContext;

/// "Sleep Timer": after a set time in an armed session the sound fades out over the last minute, the session ends
/// and the Mac is asked to sleep.
class SleepTimer {
public:
    explicit SleepTimer(const ComponentContext &context);

    void tick();
    /// A new session starts without a deadline.
    void sessionChanged() { m_deadline.reset(); }
    void teardown();
    void cancelPendingSleep()
    {
        m_pendingSleep.reset();
        ++m_sleepRequest;
    }
    /// The disarm of the timer ends the session; the fade must survive that.
    bool preservesFadeOnSessionEnd() const { return m_preserveFade; }
    std::optional<Date> deadline() const { return m_deadline; }

private:
    void expire();
    QCoro::Task<> sleepIfStillIdle(std::uint64_t generation, int request);

    const ComponentContext &m_context;
    std::optional<Date> m_deadline;
    bool m_preserveFade = false;
    Timer m_pendingSleep;
    int m_sleepRequest = 0;
    TaskScope m_tasks;
};

} // namespace orlune
