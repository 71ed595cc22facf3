#pragma once

#include "Orlune/Power/Engine/PowerCleanupRetry.h"
#include "Platform/Power/PowerAssertions.h"
#include "Shared/Foundation/Clock.h"

#include <utility>

namespace orlune {

/// What an armed session holds of the operating system: two assertions and the lid-close control. It never forgets
/// what it failed to give back, and retries with a growing delay until the release succeeds.
class SessionResources {
public:
    using Id = platform::PowerAssertions::Id;

    SessionResources(platform::PowerAssertions &assertions, platform::LidCloseControl &control, Clock &clock);
    ~SessionResources();

    /// Opens the lid-close control's connection unless it is open; an arm that finds none tries again, as the
    /// service may have come up since.
    void openIfNeeded();

    bool holdsAnything() const { return m_controlActive || m_idleAssertion != 0 || m_systemAssertion != 0; }
    bool retryScheduled() const { return bool(m_retryTimer); }
    /// Something is still held, or a retry is waiting to give it back.
    bool releasePending() const { return holdsAnything() || retryScheduled(); }
    /// Nothing held and the connection closed, as after a clean exit.
    bool isReleasedForExit() const { return !releasePending() && !m_connectionOpen; }
    bool lidCloseControlActive() const { return m_controlActive; }

    /// Each acquisition logs its own failure; what it took stays until `release`.
    bool protectClosedLidTransitions();
    bool preventLidCloseSleep();
    bool preventIdleSleep();

    /// Sets the control again, as a display or power-source change may have reset it. Logs a failure.
    bool reapplyLidCloseControl();

    /// Whether the assertion is one of the session's.
    bool owns(Id id) const { return id != 0 && (id == m_idleAssertion || id == m_systemAssertion); }
    /// The system let go of it: there is nothing left to give back. False when it was not the session's.
    bool forgetLost(Id id);
    bool forgetLostControl() { return std::exchange(m_controlActive, false); }

    /// Gives back everything. Safe at any time; what fails is kept and retried. Once the engine is shutting down, a
    /// release that leaves nothing held also closes the connection.
    void release();
    void beginShutdown() { m_shuttingDown = true; }

private:
    platform::ReturnCode setControl(bool preventsSleep);
    void releaseAssertion(Id &id);
    void scheduleRetry();

    platform::PowerAssertions &m_assertions;
    platform::LidCloseControl &m_control;
    Clock &m_clock;
    bool m_connectionOpen = false;
    // An arm tries the control again each time, which a component may ask for at each of its ticks: a control that
    // stays out of reach is logged once, not at every try.
    bool m_saidOpenFailed = false;
    bool m_saidUnavailable = false;
    bool m_controlActive = false;
    bool m_shuttingDown = false;
    Id m_idleAssertion = 0;
    Id m_systemAssertion = 0;
    PowerCleanupRetry m_retry;
    Timer m_retryTimer;
};

} // namespace orlune
