#pragma once

#include "Orlune/Components/Engine/Catalog/ComponentCapabilityPolicy.h"
#include "Orlune/Components/Engine/ComponentContext.h"
#include "Orlune/Components/Engine/Components/AgentNotifications.h"
#include "Orlune/Components/Engine/Components/AgentScreen.h"
#include "Orlune/Components/Engine/Components/AlwaysOnDisplay.h"
#include "Orlune/Components/Engine/Components/BagCheck.h"
#include "Orlune/Components/Engine/Components/BatteryBudget.h"
#include "Orlune/Components/Engine/Components/HoldComponents.h"
#include "Orlune/Components/Engine/Components/KeepAwake.h"
#include "Orlune/Components/Engine/Components/QuietClose.h"
#include "Orlune/Components/Engine/Components/SleepPreparation.h"
#include "Orlune/Components/Engine/Components/SleepTimer.h"
#include "Orlune/Components/Engine/Components/SleepWhenIdle.h"
#include "Orlune/Components/Engine/PendingComponentEnablement.h"
#include "Orlune/Components/Engine/Permissions/PermissionGatedEngine.h"
#include "Orlune/Power/Engine/PowerSessionListener.h"
#include "Platform/Facilities.h"
#include "Platform/Words.h"
#include "Shared/Foundation/TaskScope.h"

#include <QObject>

#include <cstdint>
#include <optional>

namespace orlune {

class ComponentPermissions;
class HelperInstallation;
class LidAccessories;
class PasswordAfterClose;
class ProtectedSettings;
class SettingsSurface;
class SleepUntilReset;

/// Runs the 31 built-in components: switches them on and off through the permission and helper gates, and every
/// 1.5 s lets each enabled one take its step. It never arms by itself; its components ask the power engine.
/// For the main thread. The power engine calls back into it from inside a tick, and a switch runs a tick.
class ComponentEngine : public QObject, public PowerSessionListener, public PermissionGatedEngine {
    Q_OBJECT
public:
    struct Dependencies {
        ComponentContext context;
        LidAccessories &accessories;
        HelperInstallation &helper;
        ProtectedSettings &protectedSettings;
        PasswordAfterClose &passwordAfterClose;
        SleepUntilReset &sleepUntilReset;
        SettingsSurface &settings;
        ComponentPermissions &permissions;
        /// What the machine has of a Mac's hardware; a component that needs what it lacks cannot be switched on.
        platform::Facilities facilities = platform::Facilities::all();
        /// How the self-test's report is said on this platform.
        platform::Words words = {};
    };

    explicit ComponentEngine(Dependencies dependencies);
    ~ComponentEngine() override;

    const ComponentContext &context() const { return m_context; }

    // The enabled set and switching
    QSet<QString> enabledIDs() const { return m_context.enabledIDs(); }
    bool isEnabled(const QString &componentID) const override { return m_context.isEnabled(componentID); }
    std::optional<QString> enablementReason(const QString &componentID) const override;
    /// What this build can do for the component on this machine.
    ComponentCapability capability(const QString &componentID) const { return m_capabilities.capability(componentID); }
    /// A built-in component whose hardware or setting this machine lacks: it is never switched on here.
    bool isUnsupported(const QString &componentID) const override;
    /// The one road by which the settings, the menu and URLs switch a built-in component.
    void setEnabled(const QString &componentID, bool on);
    QCoro::Task<> enableAfterPermissionGrant(QString componentID) override;
    void commitProtectedEnablement(const QString &componentID);
    /// The one place that changes the enabled set.
    void applyComponentState(const QString &componentID, bool on);
    /// Undoes what the component does while it runs.
    void teardown(const QString &componentID);
    /// Until the re-arm budget is installed, Home Server may always ask.
    void setHomeServerArmAllowed(std::function<bool()> allowed) { m_holds.setHomeServerArmAllowed(std::move(allowed)); }

    // Running
    void tick();
    void start();
    /// Puts back what the components changed; the enabled set stays for the next launch.
    void stop();
    /// True when the protected settings of the session were restored in time.
    QCoro::Task<bool> awaitShutdownRestoration(Seconds timeout);

    // The power engine's session, the lid and system sleep
    void sessionDidStart() override;
    void sessionDidEnd() override;
    QCoro::Task<> prepareForSystemSleep() override;
    void lidChanged(bool closed);
    /// The system has woken.
    void systemDidWake();
    void restoreBluetooth() { m_sleepPreparation.restoreBluetooth(); }
    void restoreQuietClose() { m_quietClose.restore(); }

    // Keep Awake
    void startKeepAwake(std::optional<int> minutes, KeepAwakeSource source) { m_keepAwake.start(minutes, source); }
    void stopKeepAwake() { m_keepAwake.end(); }
    bool isKeepingAwake() const { return m_keepAwake.isKeepingAwake(); }
    KeepAwakeSnapshot keepAwakeSnapshot() const { return m_keepAwake.snapshot(); }

    // The cleaning lock
    /// Locks the keyboard for cleaning, or says on the settings page why not. The lock lasts these seconds also when it
    /// switches the component on, whose switch alone locks for the stored ones.
    void beginCleaningLock(int seconds);

    /// Writes capability.txt and gives the report; switches nothing.
    QString runSelfTest() const;

signals:
    /// A component that needs the login item was switched.
    void componentEnablementChanged(const QString &componentID);

private:
    void noticeSessionChange();
    void applyProtectedSettings();
    void prune();
    void gateProtectedEnablement(const QString &componentID);
    void switchCleaningLockOff();
    void cleaningLockEnded();

    ComponentContext m_context;
    LidAccessories &m_accessories;
    HelperInstallation &m_helper;
    ProtectedSettings &m_protected;
    PasswordAfterClose &m_passwordAfterClose;
    SleepUntilReset &m_sleepUntilReset;
    SettingsSurface &m_settings;
    ComponentPermissions &m_permissions;
    const ComponentCapabilityTable m_capabilities;
    const platform::Words m_words;

    HoldComponents m_holds;
    KeepAwake m_keepAwake;
    AgentScreen m_agentScreen;
    AgentNotifications m_agentNotifications;
    AlwaysOnDisplay m_alwaysOnDisplay;
    BatteryBudget m_batteryBudget;
    SleepWhenIdle m_sleepWhenIdle;
    SleepTimer m_sleepTimer;
    BagCheck m_bagCheck;
    QuietClose m_quietClose;
    SleepPreparation m_sleepPreparation;

    std::optional<std::uint64_t> m_observedSessionGeneration;
    PendingComponentEnablement m_pending;
    bool m_finishHookInstalled = false;
    bool m_followsSystemSleep = false;
    /// The length of a lock asked for while its component was off, for the switch to take.
    std::optional<int> m_requestedLockSeconds;
    Timer m_timer;
    TaskScope m_tasks;
};

} // namespace orlune
