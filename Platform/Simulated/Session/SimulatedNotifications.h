#pragma once

#include "Platform/Power/SleepRequest.h"
#include "Platform/Session/Notifications.h"
#include "Platform/Session/Permissions.h"
#include "Shared/Foundation/TaskScope.h"

namespace orlune::platform {

class SimulatedMac;

/// "notificationAuthorization" and "notificationRequestAnswer"; a post is an effect.
class SimulatedNotifications final : public Notifications {
public:
    SimulatedNotifications(SimulatedMac &mac, Clock &clock) : m_mac(mac), m_tasks(clock) { }

    QCoro::Task<Authorization> authorization() override;
    QCoro::Task<Result<bool>> requestAuthorization() override;
    QCoro::Task<Result<>> post(QString title, QString body, bool sound) override;

private:
    SimulatedMac &m_mac;
    TaskScope m_tasks;
};

/// "accessibilityTrusted", "locationServicesEnabled" and "locationAuthorization"; opening the settings is an effect.
class SimulatedPermissions final : public Permissions {
public:
    explicit SimulatedPermissions(SimulatedMac &mac) : m_mac(mac) { }

    bool isAccessibilityTrusted() const override;
    bool locationServicesEnabled() const override;
    Location locationAuthorization() const override;
    void requestLocationAuthorization() override;
    bool hasSettings() const override { return true; }
    bool openSettings(const QUrl &destination) override;
    /// Accessibility, Location and Notifications go back to not yet asked.
    Result<> resetAll(const QString &applicationID) override;

private:
    SimulatedMac &m_mac;
};

/// A sleep is an effect; the Mac stays as it is.
class SimulatedSleepRequest final : public SleepRequest {
public:
    SimulatedSleepRequest(SimulatedMac &mac, Clock &clock) : m_mac(mac), m_tasks(clock) { }

    QCoro::Task<Answer> sleepNow() override;

private:
    SimulatedMac &m_mac;
    TaskScope m_tasks;
};

} // namespace orlune::platform
