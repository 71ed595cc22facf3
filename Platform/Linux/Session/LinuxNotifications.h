#pragma once

#include "Platform/Session/Notifications.h"

namespace orlune::platform {

/// The desktop's notification server on the session bus. Without one, nothing can be shown, which reads as denied.
class LinuxNotifications final : public Notifications {
public:
    QCoro::Task<Authorization> authorization() override;
    /// The server does not ask the user: there is one, or there is none.
    QCoro::Task<Result<bool>> requestAuthorization() override;
    QCoro::Task<Result<>> post(QString title, QString body, bool sound) override;
};

} // namespace orlune::platform
