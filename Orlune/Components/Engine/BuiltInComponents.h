#pragma once

#include <QString>

#include <memory>

namespace orlune {

namespace platform {
class Machine;
} // namespace platform

namespace probes {
struct Probes;
} // namespace probes

class AbsentHelper;
class AgentActivity;
class Clock;
class ComponentEngine;
class ComponentPermissions;
class EngineProbes;
class HelperChannel;
class HelperInstallation;
class LidAccessories;
class Notifier;
class OrluneNotifications;
class PasswordAfterCloseController;
class PowerEngine;
class ProtectedComponents;
class RememberedSettings;
class SettingsSurface;
class SleepUntilResetController;
class UserDefaults;

/// The component engine with everything it reaches: its facts, the permission gate, the notifications, and the
/// helper's side: the protected settings, password after close and sleep until reset.
struct BuiltInComponents {
    struct Needs {
        platform::Machine &machine;
        Clock &clock;
        UserDefaults &defaults;
        PowerEngine &power;
        probes::Probes &probes;
        AgentActivity &agents;
        LidAccessories &accessories;
        /// The application's one way to notify the user.
        Notifier &notifier;
        /// The privileged helper; without one it counts as not installed, and every request to it fails.
        HelperInstallation *helper = nullptr;
        HelperChannel *helperChannel = nullptr;
        /// The settings that the panel shows; without them, what is said to the settings is only remembered.
        SettingsSurface *settingsSurface = nullptr;
    };

    explicit BuiltInComponents(const Needs &needs);
    ~BuiltInComponents();

    /// What the components and the custom runtime say to the user, through the application's notifier.
    void notify(const QString &title, const QString &body, bool sound = true);

private:
    Notifier &m_notifier;
    const std::unique_ptr<AbsentHelper> m_absentHelper;

public:
    HelperInstallation &helper;
    HelperChannel &helperChannel;
    const std::unique_ptr<RememberedSettings> settings;
    SettingsSurface &surface;
    const std::unique_ptr<EngineProbes> facts;
    const std::unique_ptr<ProtectedComponents> protectedSettings;
    const std::unique_ptr<PasswordAfterCloseController> passwordAfterClose;
    const std::unique_ptr<SleepUntilResetController> sleepUntilReset;
    const std::unique_ptr<OrluneNotifications> notifications;
    const std::unique_ptr<ComponentPermissions> permissions;
    const std::unique_ptr<ComponentEngine> engine;
};

} // namespace orlune
