#pragma once

#include <QCoroTask>
#include <QString>

namespace orlune {

/// What the power engine asks of, and tells, the component engine above it. Until one is set, no component is
/// enabled and nobody is told.
class PowerSessionListener {
public:
    virtual ~PowerSessionListener() = default;

    virtual bool isEnabled(const QString &componentID) const = 0;

    /// After every successful arm.
    virtual void sessionDidStart() = 0;
    /// After every end of a session, also one that was already disarmed.
    virtual void sessionDidEnd() = 0;
    /// Before the system sleeps. The engine waits for it at most 2 s, then lets the Mac sleep regardless.
    virtual QCoro::Task<> prepareForSystemSleep() = 0;
};

} // namespace orlune
