#pragma once

#include <QCoroTask>
#include <QString>

namespace orlune {

namespace platform {
class Notifications;
} // namespace platform

/// The application's one door to the user's notifications. Without permission a notification is only logged.
class OrluneNotifications {
public:
    explicit OrluneNotifications(platform::Notifications &center) : m_center(center) { }

    platform::Notifications &center() const { return m_center; }

    /// Authorised or provisional. Never fails.
    QCoro::Task<bool> isAuthorized();
    /// Never fails to the caller.
    QCoro::Task<> post(QString title, QString body, bool sound);

private:
    platform::Notifications &m_center;
};

} // namespace orlune
