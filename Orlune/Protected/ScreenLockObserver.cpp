#include "Orlune/Protected/ScreenLockObserver.h"

#include "Platform/Lid/ScreenLock.h"

namespace orlune {

ScreenLockObserver::ScreenLockObserver(Clock &clock, platform::ScreenLock &screenLock)
    : m_screenLock(screenLock)
    , m_tasks(clock)
{
}

void ScreenLockObserver::waitForUnlock(std::function<void()> unlocked)
{
    m_unlocked = std::move(unlocked);
    if (!m_timer)
        m_timer = m_tasks.clock().every(interval, [this] { m_tasks.start([this] { return poll(); }); });
}

void ScreenLockObserver::stop()
{
    m_timer.reset();
    m_unlocked = nullptr;
}

std::optional<bool> ScreenLockObserver::isLocked() const
{
    return m_screenLock.isLocked();
}

QCoro::Task<> ScreenLockObserver::poll()
{
    if (m_polling)
        co_return;
    m_polling = true;
    // The session bus may be slow to answer; the main thread does not wait for it.
    platform::ScreenLock *lock = &m_screenLock;
    // Made outside the co_await: GCC 12 destroys what a co_await expression holds twice.
    QCoro::Task<std::optional<bool>> reading = m_tasks.inBackground([lock] { return lock->isLocked(); });
    const std::optional<bool> locked = co_await reading;
    m_polling = false;
    if (locked != false || !m_timer)
        co_return;
    const auto unlocked = std::exchange(m_unlocked, nullptr);
    m_timer.reset();
    if (unlocked)
        unlocked();
}

} // namespace orlune
