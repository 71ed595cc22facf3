#pragma once

#include <QObject>

namespace orlune::platform {

/// The system's word before it sleeps and after it wakes. Once registered, the system waits for each sleep until
/// it is allowed, or until its own patience runs out. The question whether it may sleep is always answered yes.
class SleepNotices : public QObject {
    Q_OBJECT
public:
    using Token = qint64;

    /// False when the notices cannot be had; the system then sleeps without waiting.
    virtual bool registerForNotices() = 0;
    virtual void unregister() = 0;
    virtual bool isRegistered() const = 0;

    /// Lets the sleep that `willSleep` announced with this token go ahead.
    virtual void allowSleep(Token token) = 0;

signals:
    void willSleep(platform::SleepNotices::Token token);
    void hasPoweredOn();
};

} // namespace orlune::platform
