#pragma once

#include <QString>

#include <functional>

namespace orlune {

/// The one way to post a user notification: it also leaves a line in the log, whether or not it can be shown.
class Notifier {
public:
    /// Shows a notification; called on the main thread, never waited for.
    using Delivery = std::function<void(const QString &title, const QString &body, bool sound)>;

    /// Until the notification service is there, notifications are only logged.
    void setDelivery(Delivery delivery) { m_delivery = std::move(delivery); }

    /// From any thread.
    void post(const QString &title, const QString &body, bool sound) const;

private:
    Delivery m_delivery;
};

} // namespace orlune
