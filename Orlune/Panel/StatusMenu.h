#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace orlune {

/// What a row of the status menu does when chosen.
enum class MenuAction {
    none,
    arm,
    disarm,
    keepAwake,
    stopKeepAwake,
    cleaningLock,
    focusAgent,
    openComponents,
    openSettings,
    showAbout,
    quit,
};

struct MenuItem {
    QString title;
    /// "tour.arm", "tour.keepAwake", …: how the tour finds its rows.
    QString identifier;
    MenuAction action = MenuAction::none;
    /// For keepAwake: minutes, none for indefinitely. For focusAgent: the process id.
    std::optional<int> argument;
    bool checked = false;
    bool separator = false;
    /// A line of information rather than a choice.
    bool isStatus = false;
    QString shortcut;
    QList<MenuItem> submenu;

    bool operator==(const MenuItem &) const = default;
};

/// One agent as the Agent Status row lists it.
struct MenuAgent {
    QString name;
    /// "working", "waiting", "idle".
    QString state;
    int pid = 0;
    bool operator==(const MenuAgent &) const = default;
};

/// The colour of the mark in the menu bar when Agent Light is on.
enum class AgentLight { none, working, waiting, done };

/// Everything the menu shows, gathered from the engines when it is rebuilt.
struct StatusMenuInputs {
    bool armed = false;
    QString statusLine;
    /// Who armed the session, as the power engine records it ("you", "url", a component id, …).
    QString armSource;
    QString armSourceName;
    bool agentStatusOn = false;
    QList<MenuAgent> agents;
    bool keepAwakeOn = false;
    bool keepingAwake = false;
    /// The running hold's length in minutes; none while indefinite.
    std::optional<int> keepAwakeMinutes;
    /// The Caps Lock component is on and its light is lit.
    bool capsLockIsSwitch = false;
};

/// The menu of the status item: the same inputs always give the same rows.
namespace StatusMenu {

QList<MenuItem> build(const StatusMenuInputs &inputs);
/// "Armed by you", "Armed by a URL command", "Armed by Home Server".
QString armedBy(const StatusMenuInputs &inputs);
/// Whether the tour can show the Keep Awake submenu.
bool hasKeepAwakeSubmenu(const QList<MenuItem> &menu);
/// The halo of the mark, none for the plain white one.
std::optional<QColor> tint(AgentLight light);

} // namespace StatusMenu

} // namespace orlune
