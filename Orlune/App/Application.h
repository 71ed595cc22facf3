#pragma once

#include <QJsonObject>

#include <memory>

namespace orlune {

namespace platform {
class Machine;
} // namespace platform

namespace probes {
struct Probes;
} // namespace probes

class AgentActivity;
class AgentMonitor;
class AppAppearance;
class AppLiveness;
class AppState;
class CapsLockLight;
class CapsLockSwitch;
class CleaningLockController;
class LidAccessories;
struct BuiltInComponents;
class Clock;
class CloseChime;
class CloseSoundPlayer;
class EngineHelper;
class HelperClient;
class ClosedLidSession;
class ComponentMachineHost;
class ComponentRuntime;
class ComponentStore;
class CustomScreenStore;
class LidAngleGesture;
class Notifier;
class PowerEngine;
class ScreenLibraryLoader;
class SettingsModel;
struct SettingsViews;
struct Tour;
class SleepHandshake;
class TaskScope;
class UserDefaults;

/// The composition root: one of each long-lived object, made in the order of their dependencies and connected.
/// Making it starts nothing and writes nothing, so the command-line modes share it; `AppDelegate` sets it going.
struct Application {
    Application(platform::Machine &machine, Clock &clock, UserDefaults &defaults);
    ~Application();

    platform::Machine &machine;
    Clock &clock;
    UserDefaults &defaults;
    /// What the user defaults held before anything of this run wrote to them: a new installation holds nothing.
    const QJsonObject defaultsAtStart;

    const std::unique_ptr<Notifier> notifier;
    const std::unique_ptr<AppLiveness> liveness;
    const std::unique_ptr<PowerEngine> power;
    const std::unique_ptr<AppState> appState;
    const std::unique_ptr<probes::Probes> probes;
    const std::unique_ptr<HelperClient> helper;
    const std::unique_ptr<EngineHelper> engineHelper;

    const std::unique_ptr<AgentMonitor> agentMonitor;

    // The closed lid, and the keyboard as a switch.
    const std::unique_ptr<CloseSoundPlayer> closeSound;
    const std::unique_ptr<ClosedLidSession> closedLid;
    const std::unique_ptr<CloseChime> closeChime;
    const std::unique_ptr<LidAngleGesture> lidAngle;
    const std::unique_ptr<SleepHandshake> sleepHandshake;
    const std::unique_ptr<CapsLockLight> capsLock;
    const std::unique_ptr<CapsLockSwitch> capsLockSwitch;
    const std::unique_ptr<CleaningLockController> cleaningLock;
    const std::unique_ptr<ComponentStore> componentStore;
    const std::unique_ptr<ComponentMachineHost> componentHost;
    const std::unique_ptr<ComponentRuntime> componentRuntime;
    const std::unique_ptr<AgentActivity> agents;
    const std::unique_ptr<LidAccessories> accessories;
    const std::unique_ptr<SettingsModel> settings;
    const std::unique_ptr<BuiltInComponents> components;
    const std::unique_ptr<AppAppearance> appearance;
    /// Deleting Orlune from the General pane runs here.
    const std::unique_ptr<TaskScope> removal;
    const std::unique_ptr<CustomScreenStore> screens;
    const std::unique_ptr<ScreenLibraryLoader> screenLibraries;
    /// The guided tour: its state, its navigation through the settings, and its targets.
    const std::unique_ptr<Tour> tour;
    const std::unique_ptr<SettingsViews> settingsViews;
};

} // namespace orlune
