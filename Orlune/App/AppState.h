#pragma once

#include <QObject>

namespace orlune {

namespace platform {
class LoginItemService;
} // namespace platform

class PowerEngine;
class UserDefaults;

/// The few application-wide settings that the interface shows, and whether a session is armed.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool armOnLaunch READ armOnLaunch WRITE setArmOnLaunch NOTIFY changed)
    Q_PROPERTY(bool lowBatteryGuard READ lowBatteryGuard WRITE setLowBatteryGuard NOTIFY changed)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY changed)
    Q_PROPERTY(bool armed READ armed NOTIFY changed)
public:
    AppState(UserDefaults &defaults, platform::LoginItemService &loginItem, const PowerEngine &power);

    /// Only reported at launch: nothing arms from it.
    bool armOnLaunch() const { return m_armOnLaunch; }
    void setArmOnLaunch(bool value);
    bool lowBatteryGuard() const { return m_lowBatteryGuard; }
    void setLowBatteryGuard(bool value);
    bool launchAtLogin() const { return m_launchAtLogin; }
    /// Registers or unregisters the login item; when that fails, shows the item as it really is.
    void setLaunchAtLogin(bool enabled);
    /// Follows the engine only when refreshed.
    bool armed() const { return m_armed; }
    void refreshFromEngine();

signals:
    void changed();

private:
    bool applyLoginItem(bool enabled);
    bool loginItemEnabled() const;

    UserDefaults &m_defaults;
    platform::LoginItemService &m_loginItem;
    const PowerEngine &m_power;
    bool m_armOnLaunch;
    bool m_lowBatteryGuard;
    bool m_launchAtLogin;
    bool m_armed = false;
};

} // namespace orlune
