#pragma once

#include "Orlune/Panel/FluidOpen.h"
#include "Orlune/Panel/GlassPolicy.h"
#include "Orlune/Panel/StatusItemMenu.h"
#include "Platform/Words.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class QSystemTrayIcon;
class QTimer;

namespace orlune {

class AppAppearance;
class GuideCoordinator;
class MenuSource;
class PowerEngine;

/// The delegate's menu actions, as the composition root connects them.
struct MenuActions {
    std::function<void()> arm;
    std::function<void()> disarm;
    std::function<void()> openComponents;
    std::function<void()> openSettings;
    std::function<void()> showAbout;
    std::function<void()> quit;
    /// The first click on the status item in a run.
    std::function<void()> firstInteraction;
};

/// The status item with the brand mark, and the menu it opens in the panel.
class MenuBarController : public QObject {
    Q_OBJECT
public:
    /// The menu's texts are said in the platform's `words`.
    MenuBarController(PowerEngine &power, MenuSource &components, AppAppearance &appearance, MenuActions actions,
                      platform::Words words = {});
    ~MenuBarController() override;

    /// The tour is told after each rebuild whether the menu carries Keep Awake with its durations, and its menu
    /// steps take over the panel.
    void setGuide(GuideCoordinator &guide);
    /// Rebuilds the menu and the mark from the engines and hands the menu to the panel.
    void rebuild();
    /// The status item's action.
    void togglePanel();
    /// Where the status item is on screen, or nothing without one.
    std::optional<QRect> anchorFrame() const;
    /// False where the desktop has no tray: then launching Orlune again opens the panel.
    bool hasStatusItem() const;

    FluidOpen &panel() { return m_panel; }
    const QList<MenuItem> &menu() const { return m_menu; }
    StatusMenuInputs inputs() const;

private:
    bool makeStatusItem();
    void perform(const MenuItem &item);
    void updateMark();

    PowerEngine &m_power;
    MenuSource &m_components;
    MenuActions m_actions;
    platform::Words m_words;
    GuideCoordinator *m_guide = nullptr;
    FluidOpen m_panel;
    GlassPolicy m_glass;
    /// What a tray that draws the item's menu itself shows on a right click.
    StatusItemMenu m_statusMenu;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    std::unique_ptr<QTimer> m_retries;
    int m_retryCount = 0;
    QList<MenuItem> m_menu;
    std::optional<AgentLight> m_shownLight;
    /// Where the pointer was at the last click on the status item.
    std::optional<QPoint> m_clickedAt;
    bool m_interacted = false;
};

} // namespace orlune
