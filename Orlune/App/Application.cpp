#include "Orlune/App/Application.h"

#include "Orlune/Agents/AgentMonitor.h"
#include "Orlune/Agents/AgentScanner.h"
#include "Orlune/App/AppLiveness.h"
#include "Orlune/App/AppState.h"
#include "Orlune/App/AppUninstaller.h"
#include "Orlune/App/EngineHelper.h"
#include "Orlune/Components/Custom/ComponentMachineHost.h"
#include "Orlune/Components/Custom/ComponentRuntime.h"
#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/Facts/MonitoredAgents.h"
#include "Orlune/Components/Engine/Facts/PowerAccessories.h"
#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"
#include "Orlune/Components/Engine/Probes/Probes.h"
#include "Orlune/Guide/Tour.h"
#include "Orlune/HelperClient/HelperClient.h"
#include "Orlune/Kit/Theme/AppAppearance.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Engine/SleepHandshake.h"
#include "Orlune/Power/Keyboard/CapsLockLight.h"
#include "Orlune/Power/Keyboard/CapsLockSwitch.h"
#include "Orlune/Power/Keyboard/CleaningLockController.h"
#include "Orlune/Power/Lid/CloseChime.h"
#include "Orlune/Power/Lid/CloseSoundPlayer.h"
#include "Orlune/Power/Lid/ClosedLidSession.h"
#include "Orlune/Power/Lid/LidAngleGesture.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Screens/ScreenLibraryLoader.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsViews.h"
#include "Orlune/Support/Notifier.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Lid/Displays.h"
#include "Platform/Machine.h"
#include "Platform/Session/Permissions.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/TaskScope.h"
#include "Shared/Foundation/UserFolders.h"

namespace orlune {

Application::Application(platform::Machine &machine, Clock &clock, UserDefaults &defaults)
    : machine(machine)
    , clock(clock)
    , defaults(defaults)
    , defaultsAtStart(defaults.values())
    , notifier(std::make_unique<Notifier>())
    , liveness(std::make_unique<AppLiveness>(machine.processStartTimes(), clock))
    , power(std::make_unique<PowerEngine>(machine, clock, defaults, [this] { return appState->lowBatteryGuard(); }))
    , appState(std::make_unique<AppState>(defaults, machine.loginItem(), *power))
    , probes(std::make_unique<probes::Probes>(machine, clock, defaults,
                                              [&machine] { return machine.displays().externalCount(); }))
    , helper(std::make_unique<HelperClient>(machine.services(), Bundle::current()))
    , engineHelper(std::make_unique<EngineHelper>(*helper))
    , agentMonitor(std::make_unique<AgentMonitor>(
          std::make_shared<AgentScanner>(machine.processList(), UserFolders::home()), defaults, clock))
    , closeSound(
          std::make_unique<CloseSoundPlayer>(machine.soundOutput(), clock, defaults, Bundle::current().resources()))
    , closedLid(std::make_unique<ClosedLidSession>(
          *power, machine, clock, defaults,
          [&monitor = *agentMonitor](Date now, Seconds grace) { return monitor.needsDisplay(now, grace); }))
    , closeChime(std::make_unique<CloseChime>(*power, *closeSound, clock))
    , lidAngle(std::make_unique<LidAngleGesture>(*power, machine.hingeSensor(), *closeChime, clock))
    , sleepHandshake(std::make_unique<SleepHandshake>(*power, machine.sleepNotices(), *closeSound, clock))
    , capsLock(std::make_unique<CapsLockLight>(machine.capsLockKey(), clock))
    , capsLockSwitch(std::make_unique<CapsLockSwitch>(*power, *capsLock, defaults))
    , cleaningLock(std::make_unique<CleaningLockController>(
          machine.inputBlocker(), clock, [&machine] { return machine.permissions().isAccessibilityTrusted(); }))
    , componentStore(std::make_unique<ComponentStore>(UserFolders::support(), defaults, clock, machine.words()))
    , componentHost(std::make_unique<ComponentMachineHost>(
          *power, machine, clock,
          [this](const QString &title, const QString &body, bool sound) { components->notify(title, body, sound); }))
    , componentRuntime(std::make_unique<ComponentRuntime>(*componentStore, *componentHost, clock))
    , agents(std::make_unique<MonitoredAgents>(*agentMonitor))
    , accessories(std::make_unique<PowerAccessories>(*capsLock, *cleaningLock, *closeSound))
    , settings(std::make_unique<SettingsModel>())
    , components(std::make_unique<BuiltInComponents>(
          BuiltInComponents::Needs{machine, clock, defaults, *power, *probes, *agents, *accessories, *notifier,
                                   engineHelper.get(), engineHelper.get(), settings.get()}))
    , appearance(std::make_unique<AppAppearance>(defaults, machine.desktopAppearance(),
                                                 qEnvironmentVariableIsSet("ORLUNE_APPEARANCE")
                                                     ? std::optional(qEnvironmentVariable("ORLUNE_APPEARANCE"))
                                                     : std::nullopt))
    , removal(std::make_unique<TaskScope>(clock))
    , screens(std::make_unique<CustomScreenStore>(UserFolders::support(), clock))
    , screenLibraries(std::make_unique<ScreenLibraryLoader>())
    , tour(std::make_unique<Tour>(defaults, *settings))
    , settingsViews(std::make_unique<SettingsViews>(SettingsViews::Needs{
          clock, defaults, *components->engine, *components->permissions, *settings, *appearance, *closeSound,
          *componentStore, *appState, *screens, *screenLibraries, *tour, probes->volumes, machine,
          [this](std::function<void(QString)> failed) {
              removal->start([this, failed] { return AppUninstaller::deleteEverythingAndExit(*this, failed); });
          }}))
{
    QObject::connect(sleepHandshake.get(), &SleepHandshake::woke, lidAngle.get(), &LidAngleGesture::restartSensor);
    notifier->setDelivery(
        [&notifications = *components->notifications](const QString &title, const QString &body, bool sound) {
            notifications.notify(title, body, sound);
        });
}

Application::~Application() = default;

} // namespace orlune
