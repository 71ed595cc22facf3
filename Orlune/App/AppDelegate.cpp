#include "Orlune/App/AppDelegate.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsQml.h"
#include "Orlune/Settings/Shell/SettingsViews.h"

#include "Orlune/Agents/AgentMonitor.h"
#include "Orlune/App/AppLiveness.h"
#include "Orlune/App/AppState.h"
#include "Orlune/App/Application.h"
#include "Orlune/App/MenuEngineSource.h"
#include "Orlune/App/WatchdogAgent.h"
#include "Orlune/Components/Custom/ComponentRuntime.h"
#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/Components/Engine/Probes/Probes.h"
#include "Orlune/Guide/Tour.h"
#include "Orlune/HelperClient/HelperClient.h"
#include "Orlune/Kit/Quick/KitQml.h"
#include "Orlune/Kit/Theme/AppAppearance.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Orlune/Panel/MenuBarController.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Keyboard/CapsLockLight.h"
#include "Orlune/Power/Policies/HomeServerPolicy.h"
#include "Orlune/Protected/PasswordAfterCloseController.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Machine.h"
#include "Platform/Power/SleepNotices.h"
#include "Platform/Services/ServiceManager.h"
#include "Platform/Session/Permissions.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/Console.h"
#include "Shared/Foundation/Text.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QWindow>

namespace orlune {

namespace {

const QString rearmTimesKey = u"homeServer.rearmTimes"_s;
const QString homeServer = u"homeServer"_s;
/// Long enough for a power daemon that is being started for us; a hung one does not hold the launch up for longer.
constexpr Seconds powerSourceWait = 5s;

} // namespace

AppDelegate::AppDelegate(Application &app)
    : m_app(app)
    , m_urlCommands(app)
    , m_loginItem(app.machine.loginItem(), app.defaults, app.machine.words())
    , m_tasks(app.clock)
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::launch(const QStringList &arguments)
{
    // Before anything of this launch writes to it.
    m_diagnosticsExisted = QFile::exists(Diagnostics::logPath());
    classifyGuideLaunch(arguments);
    prepareLook();
    m_app.liveness->beginIdle();
    // After the launch: neither the helper nor the watchdog may hold it up.
    m_tasks.post([this] { registerHelperAndWatchdog(); });
    Diagnostics::truncateIfNeeded();
    Diagnostics::log(u"launch"_s);

    startCapsLock();
    startPowerEngine();
    if (m_app.power->powerSourceKnown())
        return finishLaunch();
    // Everything from here on may act on what powers the Mac, which is waited for, but not for ever.
    m_tasks.start([this]() -> QCoro::Task<> {
        if (!co_await m_tasks.waitUntil([this] { return m_app.power->powerSourceKnown(); }, powerSourceWait))
            Diagnostics::log(u"power source unknown after "_s + QString::number(powerSourceWait.count())
                             + u" s; the components start without it"_s);
        finishLaunch();
    });
}

void AppDelegate::finishLaunch()
{
    if (m_terminating)
        return;
    startCustomComponents();
    startHomeServer();
    startComponentEngines();
    installEnablementObserver();
    m_loginItem.sync(enabledLoginItemComponents(), u"launch"_s);
    m_tasks.start([this] { return m_app.components->passwordAfterClose->didLaunch(); });
    startAgentMonitor();
    makeMenuBar();
    m_app.appState->refreshFromEngine();
    if (m_app.appState->armOnLaunch())
        Diagnostics::log(u"no automatic arm at launch (stored preference ignored)"_s);
    // A lid that is not read yet is logged by the engine when its first reading comes.
    m_app.power->logLidBaseline();
    scheduleFirstRunGuide();
    m_launched = true;
    for (const QStringList &urls : std::exchange(m_urlsDuringLaunch, {}))
        handle(urls);
}

void AppDelegate::classifyGuideLaunch(const QStringList &arguments)
{
    const bool existing =
        GuideLaunchContext::hasExistingInstallation(m_app.defaultsAtStart.keys(), m_diagnosticsExisted);
    m_guideLaunch.wasNew = !existing;
    m_guideLaunch.context = GuideLaunchContext::fromArguments(arguments);
    m_guideLaunch.began = m_app.clock.uptime();
    m_app.tour->coordinator.classifyExistingInstallation(existing);
}

void AppDelegate::scheduleFirstRunGuide()
{
    m_guideLaunch.finished = true;
    m_guideAttempt = m_app.clock.after(0.6s, [this] { presentFirstRunGuideIfAppropriate(); });
    if (const auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                presentFirstRunGuideIfAppropriate();
        });
    }
}

void AppDelegate::presentFirstRunGuideIfAppropriate()
{
    const GuideLaunch &launch = m_guideLaunch;
    if (!launch.finished || m_app.clock.uptime() - launch.began >= 3s || !launch.context.foregroundOpen
        || !applicationIsActive() || m_commandReceived || m_app.components->permissions->setupPresented()
        || m_app.settings->showMakeYourOwn())
        return;
    if (!m_app.tour->coordinator.presentAutomatically(launch.wasNew, launch.context.loginOrBackground,
                                                      m_commandReceived))
        return;
    showSettingsForGuide();
}

void AppDelegate::openFirstRunGuideForMenuInteraction()
{
    if (!m_app.tour->coordinator.presentOnFirstMenuInteraction())
        return;
    // The tour has begun; a sheet already up keeps the panel's attention.
    if (m_app.components->permissions->setupPresented() || m_app.settings->showMakeYourOwn())
        return;
    showSettingsForGuide();
}

bool AppDelegate::applicationIsActive() const
{
    // Without an interface there is nothing to show the tour in, and it must not be spent unseen.
    const auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!gui || !m_menuBar)
        return false;
    // A menu-bar application has no window of its own until its panel opens, so the desktop cannot make it active;
    // then the user who has just launched it is taken to be looking at it.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const bool showsWindow = std::ranges::any_of(windows, [](const QWindow *window) { return window->isVisible(); });
    return !showsWindow || QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void AppDelegate::showSettingsForGuide()
{
    m_app.settings->setTab(u"components"_s);
    if (m_menuBar)
        m_menuBar->panel().showSettings(settingsViewUrl());
}

void AppDelegate::prepareLook()
{
    m_app.appearance->apply();
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Drawn in software everywhere, so that what the tests capture is what users see.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    PixelType::registerBundledFonts();
    if (qEnvironmentVariable("ORLUNE_FONT_DIAGNOSTICS") == u"1")
        Console::print(u"fonts: "_s + PixelType::resolvedFontSummary());
}

void AppDelegate::registerHelperAndWatchdog()
{
    m_app.helper->registerSilentlyIfNeeded();
    // Without the helper the watchdog could restore nothing, so it is not started in this run.
    if (m_app.helper->installState() == HelperClient::InstallState::installed)
        WatchdogAgent::registerAndStartInBackground(m_app.machine.services(), Bundle::current());
}

void AppDelegate::startCapsLock()
{
    CapsLockLight::reportTrust(m_app.machine.permissions().isAccessibilityTrusted());
    if (m_app.power->isComponentEnabled(u"capsLock"_s))
        m_app.capsLock->startWatching();
}

void AppDelegate::startPowerEngine()
{
    PowerEngine &power = *m_app.power;
    ComponentEngine &components = *m_app.components->engine;
    connect(&power, &PowerEngine::stateChanged, this, &AppDelegate::powerStateChanged);
    connect(&power, &PowerEngine::lidDidClose, this, [&components] {
        components.lidChanged(true);
        Diagnostics::log(u"lid closed"_s);
    });
    connect(&power, &PowerEngine::lidDidOpen, &components, [&components] { components.lidChanged(false); });
    connect(&m_app.machine.sleepNotices(), &platform::SleepNotices::hasPoweredOn, &components,
            &ComponentEngine::systemDidWake);
    power.startMonitoringIfNeeded();
    m_app.probes->startWatching();
}

void AppDelegate::startCustomComponents()
{
    ComponentStore &store = *m_app.componentStore;
    store.installKitIfNeeded();
    store.reload();
    store.startWatching();
    m_app.screens->start();
}

void AppDelegate::startHomeServer()
{
    loadRearmBudget();
    m_app.components->engine->setHomeServerArmAllowed([this] { return m_rearmBudget.canRearm(m_app.clock.now()); });
    armHomeServerIfNeeded(u"launch"_s);
}

void AppDelegate::startComponentEngines()
{
    m_app.components->engine->start();
    // Coming back from System Settings checks every permission again.
    if (const auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, m_app.components->permissions.get(),
                [&permissions = *m_app.components->permissions](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        permissions.applicationDidBecomeActive();
                });
    }
    m_app.componentRuntime->start();
}

void AppDelegate::installEnablementObserver()
{
    connect(m_app.componentStore.get(), &ComponentStore::enablementChanged, this,
            &AppDelegate::componentEnablementChanged);
    connect(m_app.components->engine.get(), &ComponentEngine::componentEnablementChanged, this,
            &AppDelegate::componentEnablementChanged);
}

void AppDelegate::startAgentMonitor()
{
    // The menu, made next, adds its own rebuild to this.
    m_app.agentMonitor->onChange = [&state = *m_app.appState] { state.refreshFromEngine(); };
    m_app.agentMonitor->start();
}

void AppDelegate::makeMenuBar()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    m_app.settingsViews->registerQmlTypes();
    PowerEngine &power = *m_app.power;
    m_menuSource = std::make_unique<MenuEngineSource>(*m_app.components->engine, *m_app.agentMonitor, *m_app.capsLock,
                                                      m_app.defaults, m_app.clock);
    MenuActions actions;
    actions.arm = [this] { armFromMenu(); };
    actions.disarm = [this] { disarmFromMenu(); };
    actions.openComponents = [this] { openSettingsWindow(u"components"_s); };
    actions.openSettings = [this] { openSettingsWindow(u"general"_s); };
    actions.showAbout = [this] { openSettingsWindow(u"about"_s); };
    actions.quit = [this] { quit(); };
    actions.firstInteraction = [this] { openFirstRunGuideForMenuInteraction(); };
    m_menuBar = std::make_unique<MenuBarController>(power, *m_menuSource, *m_app.appearance, std::move(actions),
                                                    m_app.machine.words());
    m_menuBar->setGuide(m_app.tour->coordinator);
    m_app.tour->navigation.setPanel({[this] { m_menuBar->panel().syncHighlightedTourMenu(); },
                                     [this] { m_menuBar->panel().restoreSettingsAfterTour(); }});
    QObject::connect(m_app.settings.get(), &SettingsModel::settingsRequested, m_menuBar.get(),
                     [this](const QString &tab) { openSettingsWindow(tab); });
    // The settings know whether they are on screen, so their panes can stop what only matters while shown.
    FluidOpen &panel = m_menuBar->panel();
    const auto showing = [this, &panel] {
        const bool shown = panel.presented() && panel.route() == u"settings"_s;
        const bool wasShown = m_app.settings->panelPresented();
        m_app.settings->setPanelPresented(shown);
        m_app.settings->setPanelSettled(shown);
        // A setup closed with the settings is dismissed, unless it sent the user to the system's settings for it. A
        // hidden panel that turns to its settings before it shows them closes nothing: a URL's setup comes that way.
        if (wasShown && !shown)
            m_app.components->permissions->panelWillHide();
    };
    QObject::connect(&panel, &FluidOpen::presentedChanged, m_menuBar.get(), showing);
    QObject::connect(&panel, &FluidOpen::routeChanged, m_menuBar.get(), showing);
}

void AppDelegate::openSettingsWindow(const QString &tab)
{
    m_app.tour->coordinator.dismiss();
    Diagnostics::log(u"settings: open "_s + tab);
    m_app.settings->setTab(tab);
    if (m_menuBar)
        m_menuBar->panel().showSettings(settingsViewUrl());
}

void AppDelegate::handle(const QStringList &urls)
{
    if (!m_launched) {
        m_urlsDuringLaunch.append(urls);
        return;
    }
    // Without a status area, launching Orlune again is the way to its panel.
    const bool launchedAgain = std::exchange(m_launchUrlsHandled, true);
    if (urls.isEmpty() && launchedAgain && m_menuBar && !m_menuBar->hasStatusItem()) {
        // That stands for the click on the status item, and so may open the tour instead.
        openFirstRunGuideForMenuInteraction();
        if (!m_app.tour->coordinator.isPresented())
            m_menuBar->panel().showMenu();
    }
    if (urls.isEmpty())
        return;
    m_commandReceived = true;
    m_app.tour->coordinator.dismiss();
    m_urlCommands.handle(urls);
}

void AppDelegate::armFromMenu()
{
    m_app.power->arm(u"you"_s, ArmSessionLifetime::oneClose);
    if (m_menuBar)
        m_menuBar->rebuild();
}

void AppDelegate::disarmFromMenu()
{
    m_app.power->disarm(u"you"_s);
    if (m_menuBar)
        m_menuBar->rebuild();
}

void AppDelegate::powerStateChanged()
{
    m_app.liveness->sync(m_app.power->isArmed(), m_app.power->armedAt());
    m_app.appState->refreshFromEngine();
}

void AppDelegate::componentEnablementChanged(const QString &componentID)
{
    m_tasks.post([this, componentID] {
        if (m_terminating)
            return;
        m_loginItem.sync(enabledLoginItemComponents(), u"component enablement changed"_s);
        if (componentID != homeServer)
            return;
        if (m_app.power->isComponentEnabled(homeServer)) {
            armHomeServerIfNeeded(u"Home Server enabled"_s);
        } else {
            m_app.power->releaseAutomaticArm(homeServer, u"component disabled"_s);
            Diagnostics::log(u"home server: component disabled; its automatic arm released"_s);
        }
    });
}

void AppDelegate::armHomeServerIfNeeded(const QString &reason)
{
    PowerEngine &power = *m_app.power;
    if (m_terminating || power.isShuttingDown())
        return;
    const bool enabled = power.isComponentEnabled(homeServer);
    if (!HomeServerPolicy::shouldArmAtLaunch(enabled, !power.onBattery())) {
        if (reason == u"launch" && enabled)
            Diagnostics::log(u"home server: not on AC power; no automatic arm at launch"_s);
        return;
    }
    if (power.isArmed()) {
        if (reason == u"launch")
            Diagnostics::log(u"home server: relaunch found the session already armed (source "_s + power.armSource()
                             + u")"_s);
        return;
    }
    if (!m_rearmBudget.canRearm(m_app.clock.now())) {
        Diagnostics::log(u"home server: automatic rearm budget reached ("_s
                         + QString::number(HomeServerRearmBudget::maximumPerHour)
                         + u" per hour); leaving the session to you"_s);
        return;
    }
    if (!power.requestAutomaticArm(homeServer, u"home server"_s, ArmSessionLifetime::persistent)) {
        Diagnostics::log(u"home server: arm refused ("_s + reason + u"): "_s
                         + power.lastEndReason().value_or(u"no reason reported"_s));
        return;
    }
    if (m_rearmBudget.recordRearm(m_app.clock.now()))
        saveRearmBudget();
    Diagnostics::log(u"home server: armed ("_s + reason + u") on AC power"_s);
}

void AppDelegate::loadRearmBudget()
{
    std::vector<Date> rearms;
    const QJsonValue stored = m_app.defaults.value(rearmTimesKey);
    const QJsonArray times = stored.toArray();
    const bool allNumbers = std::ranges::all_of(times, [](const QJsonValue &time) { return time.isDouble(); });
    if (stored.isArray() && allNumbers) {
        for (const QJsonValue &time : times)
            rearms.push_back(dateSince1970(time.toDouble()));
    }
    m_rearmBudget = HomeServerRearmBudget(std::move(rearms));
}

void AppDelegate::saveRearmBudget()
{
    QJsonArray times;
    for (const Date rearm : m_rearmBudget.rearms())
        times.append(secondsSince1970(rearm));
    m_app.defaults.set(rearmTimesKey, times);
}

QSet<QString> AppDelegate::enabledLoginItemComponents() const
{
    // The login item depends on these alone, so they are all that needs asking.
    QSet<QString> enabled;
    for (const QString &id : HomeServerPolicy::loginItemComponentIDs()) {
        if (m_app.power->isComponentEnabled(id))
            enabled.insert(id);
    }
    return enabled;
}

void AppDelegate::quit()
{
    if (std::exchange(m_terminating, true))
        return;
    disconnect(m_app.componentStore.get(), &ComponentStore::enablementChanged, this,
               &AppDelegate::componentEnablementChanged);
    disconnect(m_app.components->engine.get(), &ComponentEngine::componentEnablementChanged, this,
               &AppDelegate::componentEnablementChanged);
    Diagnostics::log(u"termination signal received; waiting for orderly cleanup"_s);
    m_app.liveness->beginTermination();
    emit quitBegan();
    m_app.agentMonitor->stop();
    m_tasks.start([this] { return cleanUp(); });
}

QCoro::Task<> AppDelegate::cleanUp()
{
    m_app.componentRuntime->stop();
    m_app.components->engine->stop();
    m_app.power->shutDown();
    const bool settingsRestored = co_await m_app.components->engine->awaitShutdownRestoration(8s);
    const bool powerReleased = co_await m_app.power->awaitShutdownCleanup(3s);
    Diagnostics::log(settingsRestored && powerReleased
                         ? u"termination cleanup completed"_s
                         : u"termination cleanup incomplete or deadline reached; unresolved helper leases "
                           u"retained for recovery"_s);
    m_app.liveness->clear();
    emit readyToExit();
}

} // namespace orlune
