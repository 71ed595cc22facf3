#pragma once

#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"
#include "Orlune/Components/Engine/Permissions/SystemPermissions.h"
#include "Platform/Notifications.h"
#include "Platform/Permissions.h"

namespace orlune::probes {

/// The permission gate's view of the machine's permissions.
class MachinePermissions final : public SystemPermissions {
    Q_OBJECT
public:
    explicit MachinePermissions(platform::Permissions &permissions) : m_permissions(permissions) { }

    bool isAccessibilityTrusted() const override { return m_permissions.isAccessibilityTrusted(); }
    bool locationServicesEnabled() const override { return m_permissions.locationServicesEnabled(); }
    LocationStatus locationStatus() const override;
    /// The answer is told after the caller has returned, as the system does.
    void requestLocationWhenInUse() override;
    bool openSettings(const QUrl &destination) override { return m_permissions.openSettings(destination); }

private:
    platform::Permissions &m_permissions;
};

/// The notifications wrapper's view of the machine's notifications.
class MachineNotificationCenter final : public NotificationCenter {
public:
    explicit MachineNotificationCenter(platform::Notifications &notifications) : m_notifications(notifications) { }

    QCoro::Task<Authorization> authorization() override;
    QCoro::Task<Result<bool>> requestAuthorization() override { return m_notifications.requestAuthorization(); }
    /// The machine shows each notification on its own, so the identifier has done its job already.
    QCoro::Task<Result<>> add(QString identifier, QString title, QString body, bool sound) override;

private:
    platform::Notifications &m_notifications;
};

} // namespace orlune::probes
