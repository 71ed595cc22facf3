#pragma once

#include "Orlune/App/LoginItem.h"
#include "Orlune/App/UrlCommands.h"
#include "Orlune/Guide/GuideLaunchContext.h"
#include "Orlune/Power/Policies/HomeServerRearmBudget.h"
#include "Shared/Foundation/TaskScope.h"

#include <QObject>

namespace orlune {

struct Application;
class MenuBarController;
class MenuEngineSource;

/// Brings the application up in one fixed order, and turns every quit into an orderly cleanup.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(Application &app);
    ~AppDelegate() override;

    /// The process's arguments tell a launch at login or in the background from one by the user.
    void launch(const QStringList &arguments = {});
    void handle(const QStringList &urls);

    /// Starts the cleanup, however often it is asked; `readyToExit` follows within a bounded time.
    void quit();

    // The menu's actions. An arm by hand from the menu lasts until the lid next opens.
    void armFromMenu();
    void disarmFromMenu();

    /// A component was switched on or off; keeps the login item and the Home Server arm in step.
    void componentEnablementChanged(const QString &componentID);

    /// The automatic arm of Home Server, on the charger, within its hourly budget.
    void armHomeServerIfNeeded(const QString &reason);

    /// Shows the settings in the panel on that tab: "general", "components", "about" or a screen's route.
    void openSettingsWindow(const QString &tab);

    /// Opens the tour by itself shortly after a foreground launch of a fresh installation, and on activation.
    void presentFirstRunGuideIfAppropriate();
    /// At a click on the status item that opens the panel: the tour of a fresh installation that missed it.
    void openFirstRunGuideForMenuInteraction();

    /// A URL command arrived in this run, so no guide opens by itself.
    bool commandReceived() const { return m_commandReceived; }
    /// The status item and its panel; none without an interface.
    MenuBarController *menuBar() const { return m_menuBar.get(); }
    /// The log was there before this launch wrote to it: Orlune ran here before.
    bool diagnosticsExisted() const { return m_diagnosticsExisted; }

signals:
    void quitBegan();
    void readyToExit();

private:
    /// The launch from the first step that may act on what powers the Mac.
    void finishLaunch();
    void prepareLook();
    void registerHelperAndWatchdog();
    void startCapsLock();
    void startPowerEngine();
    void startCustomComponents();
    void startHomeServer();
    void startComponentEngines();
    void installEnablementObserver();
    void startAgentMonitor();
    void classifyGuideLaunch(const QStringList &arguments);
    void scheduleFirstRunGuide();
    bool applicationIsActive() const;
    void showSettingsForGuide();
    void powerStateChanged();
    void loadRearmBudget();
    void saveRearmBudget();
    QSet<QString> enabledLoginItemComponents() const;
    QCoro::Task<> cleanUp();
    void makeMenuBar();

    Application &m_app;
    UrlCommands m_urlCommands;
    LoginItem m_loginItem;
    HomeServerRearmBudget m_rearmBudget;
    bool m_terminating = false;
    bool m_commandReceived = false;
    bool m_diagnosticsExisted = false;
    TaskScope m_tasks;
    std::unique_ptr<MenuEngineSource> m_menuSource;
    std::unique_ptr<MenuBarController> m_menuBar;
    bool m_launchUrlsHandled = false;
    /// The launch has finished; until then, the commands that arrive wait for it.
    bool m_launched = false;
    QList<QStringList> m_urlsDuringLaunch;

    /// The facts of this launch that decide whether the tour opens by itself.
    struct GuideLaunch {
        bool wasNew = false;
        GuideLaunchContext context{.foregroundOpen = false, .loginOrBackground = true};
        Uptime began{};
        bool finished = false;
    };
    GuideLaunch m_guideLaunch;
    Timer m_guideAttempt;
};

} // namespace orlune
