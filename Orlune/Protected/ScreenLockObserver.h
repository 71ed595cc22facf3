#pragma once

#include "Shared/Foundation/TaskScope.h"

#include <functional>
#include <optional>

namespace orlune {

namespace platform {
class ScreenLock;
} // namespace platform

/// Watches the lock screen once a second while someone waits for the next unlock.
class ScreenLockObserver {
public:
    static constexpr Seconds interval = 1s;

    ScreenLockObserver(Clock &clock, platform::ScreenLock &screenLock);

    /// Calls `unlocked` once the screen is seen unlocked, at the first reading already when it is not locked then.
    void waitForUnlock(std::function<void()> unlocked);
    void stop();
    bool isWatching() const { return static_cast<bool>(m_timer); }

    /// Asks now, on this thread. Nothing when the state cannot be read.
    std::optional<bool> isLocked() const;
    /// Only a reading that says so counts: an unknown state keeps Touch ID off.
    bool isKnownUnlocked() const { return isLocked() == false; }

private:
    QCoro::Task<> poll();

    platform::ScreenLock &m_screenLock;
    std::function<void()> m_unlocked;
    Timer m_timer;
    bool m_polling = false;
    TaskScope m_tasks;
};

} // namespace orlune
