#pragma once

#include "Shared/Foundation/TaskScope.h"

#include <QString>

#include <memory>

namespace orlune {

namespace platform {
class Machine;
} // namespace platform

namespace probes {
struct Probes;
} // namespace probes

class AgentActivity;
class Clock;
class ComponentEngine;
class ComponentPermissions;
class EngineProbes;
class HelperInstallation;
class LidAccessories;
class OrluneNotifications;
class PasswordAfterClose;
class PowerEngine;
class ProtectedSettings;
class RememberedSettings;
class SettingsSurface;
class SleepUntilReset;
class UserDefaults;

/// The component engine with everything it reaches: its facts, the permission gate, the notifications, and the
/// helper's side, which this build does not have, so the helper counts as not installed.
struct BuiltInComponents {
    struct Needs {
        platform::Machine &machine;
        Clock &clock;
        UserDefaults &defaults;
        PowerEngine &power;
        probes::Probes &probes;
        AgentActivity &agents;
        LidAccessories &accessories;
        /// The settings that the panel shows; without them, what is said to the settings is only remembered.
        SettingsSurface *settingsSurface = nullptr;
    };

    explicit BuiltInComponents(const Needs &needs);
    ~BuiltInComponents();

    /// Every notification of the application goes this way: logged, then shown when that is allowed.
    void notify(const QString &title, const QString &body, bool sound = true);

    const std::unique_ptr<HelperInstallation> helper;
    const std::unique_ptr<ProtectedSettings> protectedSettings;
    const std::unique_ptr<PasswordAfterClose> passwordAfterClose;
    const std::unique_ptr<SleepUntilReset> sleepUntilReset;
    const std::unique_ptr<RememberedSettings> settings;
    SettingsSurface &surface;
    const std::unique_ptr<OrluneNotifications> notifications;
    const std::unique_ptr<ComponentPermissions> permissions;
    const std::unique_ptr<EngineProbes> facts;
    const std::unique_ptr<ComponentEngine> engine;
    TaskScope tasks;
};

} // namespace orlune
