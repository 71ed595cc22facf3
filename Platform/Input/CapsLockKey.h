#pragma once

#include <QObject>

#include <optional>

namespace orlune::platform {

/// The Caps Lock key's lock state. For the main thread.
class CapsLockKey : public QObject {
    Q_OBJECT
public:
    /// The connection through which the lock is read exactly and set; false when there is none to be had.
    virtual bool open() = 0;
    virtual void close() = 0;
    /// The connection tells of every change of the lock, so that nobody needs to ask again and again.
    virtual bool tellsChanges() const { return false; }

    /// Through the connection: nothing without one, or when the read fails.
    virtual std::optional<bool> readLock() const = 0;
    /// Without the connection, as the keyboard's own flags or light show it.
    virtual bool lockFlag() const = 0;
    /// The system's status, 0 for success; a non-zero status without the connection.
    virtual int writeLock(bool on) = 0;

    /// While a password field takes the keyboard for itself, key changes are not the user's to us.
    virtual bool secureInputActive() const = 0;

signals:
    /// The lock changed, or the connection that tells of it was lost.
    void changed();
};

} // namespace orlune::platform
