#pragma once

#include "Shared/Foundation/Result.h"

#include <QCoroTask>
#include <QString>

namespace orlune {

/// The desktop's notifications, as Orlune uses them.
class NotificationCenter {
public:
    enum class Authorization { notDetermined, denied, authorized, provisional, ephemeral };

    virtual ~NotificationCenter() = default;

    virtual QCoro::Task<Authorization> authorization() = 0;
    /// Asks the user for alerts with sound. A failure is the system's sentence.
    virtual QCoro::Task<Result<bool>> requestAuthorization() = 0;
    /// Shows it at once. A notification with a new identifier never replaces an earlier one.
    virtual QCoro::Task<Result<>> add(QString identifier, QString title, QString body, bool sound) = 0;
};

/// The application's one door to the user's notifications. Without permission a notification is only logged.
class OrluneNotifications {
public:
    explicit OrluneNotifications(NotificationCenter &center) : m_center(center) { }

    NotificationCenter &center() const { return m_center; }

    /// Authorised or provisional. Never fails.
    QCoro::Task<bool> isAuthorized();
    /// Never fails to the caller.
    QCoro::Task<> post(QString title, QString body, bool sound);

private:
    NotificationCenter &m_center;
};

} // namespace orlune
