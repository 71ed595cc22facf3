#pragma once

#include "Shared/Foundation/TaskScope.h"

#include <QCoroTask>
#include <QString>

#include <deque>

namespace orlune {

namespace platform {
class Notifications;
} // namespace platform

/// The application's one door to the user's notifications. Without permission a notification is only logged.
class OrluneNotifications {
public:
    OrluneNotifications(platform::Notifications &center, Clock &clock) : m_center(center), m_tasks(clock) { }

    platform::Notifications &center() const { return m_center; }

    /// Authorised or provisional. Never fails.
    QCoro::Task<bool> isAuthorized();
    /// Never fails to the caller.
    QCoro::Task<> post(QString title, QString body, bool sound);
    /// Posts it after those asked for before, so the user reads them in the order they happened. Never waits.
    void notify(QString title, QString body, bool sound);

private:
    struct Notice {
        QString title;
        QString body;
        bool sound;
    };

    QCoro::Task<> postQueued();

    platform::Notifications &m_center;
    std::deque<Notice> m_queue;
    bool m_posting = false;
    TaskScope m_tasks;
};

} // namespace orlune
