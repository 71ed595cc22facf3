#pragma once

#include "Shared/Foundation/Clock.h"
#include "Shared/Foundation/TaskScope.h"

#include <QObject>

namespace orlune {

namespace platform {
class CapsLockKey;
} // namespace platform

/// Caps Lock as the keep-awake switch: watches the lock, as the key tells of its changes or else every 0.1 s,
/// reports the user's changes, and switches the light itself, checking each write by reading the lock back. For the
/// main thread.
class CapsLockLight : public QObject {
    Q_OBJECT
public:
    CapsLockLight(platform::CapsLockKey &key, Clock &clock);
    ~CapsLockLight() override;

    bool isWatching() const { return m_watching; }
    /// Always true.
    bool startWatching();
    void stopWatching();

    /// Read afresh each time.
    bool isLit() const;
    /// True when the lock was set and read back as wanted. Does nothing while not watching.
    bool set(bool lit);

    /// Logs whether the system lets Orlune watch input.
    static void reportTrust(bool trusted);
    /// Kept for its callers; there is no typing filter to install.
    static bool installTypingFilter(bool) { return true; }

signals:
    /// The user turned Caps Lock on or off.
    void changed(bool lit);

private:
    void poll();
    /// Reads the lock again from time to time only where the key does not tell of its changes.
    void watchLock();
    bool readLock() const;
    bool writeLock(bool lit);

    platform::CapsLockKey &m_key;
    Clock &m_clock;
    bool m_watching = false;
    /// The connection was asked for; one that could not be had is asked for again only by a write or a restart.
    mutable bool m_opened = false;
    bool m_lastObserved = false;
    std::optional<Date> m_ignoreUntil;
    Timer m_watcher;
    QMetaObject::Connection m_keyChanges;
    TaskScope m_tasks;
};

} // namespace orlune
