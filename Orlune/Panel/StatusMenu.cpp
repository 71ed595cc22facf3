#include "Orlune/Panel/StatusMenu.h"

#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

MenuItem separator()
{
    MenuItem item;
    item.separator = true;
    return item;
}

MenuItem status(const QString &title, const QString &identifier = {})
{
    MenuItem item;
    item.title = title;
    item.identifier = identifier;
    item.isStatus = true;
    return item;
}

MenuItem choice(const QString &title, MenuAction action, const QString &identifier = {}, const QString &shortcut = {})
{
    MenuItem item;
    item.title = title;
    item.action = action;
    item.identifier = identifier;
    item.shortcut = shortcut;
    return item;
}

QString agentLine(const MenuAgent &agent)
{
    const QString state = agent.state == u"working"_s ? u"working"_s
        : agent.state == u"waiting"_s                 ? u"waiting on you"_s
                                                      : u"idle"_s;
    return agent.name + u" — "_s + state;
}

MenuItem agentStatus(const QList<MenuAgent> &agents)
{
    const auto count = [&](const QString &state) {
        return std::count_if(agents.begin(), agents.end(), [&](const MenuAgent &a) { return a.state == state; });
    };
    const auto working = count(u"working"_s), waiting = count(u"waiting"_s);
    QString title = u"Agents: "_s;
    if (agents.isEmpty())
        title += u"none running"_s;
    else if (working == 0 && waiting == 0)
        title += u"all idle"_s;
    else
        title += QString::number(working) + u" working, "_s + QString::number(waiting) + u" waiting"_s;
    MenuItem item = choice(title, MenuAction::none, u"tour.agentStatus"_s);
    for (const MenuAgent &agent : agents) {
        MenuItem row = choice(agentLine(agent), MenuAction::focusAgent);
        row.argument = agent.pid;
        item.submenu.append(row);
    }
    if (agents.isEmpty())
        item.submenu.append(status(u"No agents are running."_s));
    return item;
}

MenuItem keepAwake(const StatusMenuInputs &inputs)
{
    MenuItem item = choice(u"Keep Awake With Lid Open"_s, MenuAction::none, u"tour.keepAwake"_s);
    item.checked = inputs.keepingAwake;
    const struct {
        const char16_t *title;
        std::optional<int> minutes;
    } durations[] = {{u"Indefinitely", std::nullopt}, {u"1 hour", 60}, {u"2 hours", 120}, {u"4 hours", 240}};
    for (const auto &d : durations) {
        MenuItem row = choice(QString::fromUtf16(d.title), MenuAction::keepAwake, u"tour.duration"_s);
        row.argument = d.minutes;
        row.checked = inputs.keepingAwake && inputs.keepAwakeMinutes == d.minutes;
        item.submenu.append(row);
    }
    if (inputs.keepingAwake) {
        item.submenu.append(separator());
        item.submenu.append(choice(u"Stop Keeping Awake"_s, MenuAction::stopKeepAwake));
    }
    return item;
}

} // namespace

QString StatusMenu::armedBy(const StatusMenuInputs &inputs)
{
    if (inputs.armSource == u"you"_s)
        return u"Armed by you"_s;
    if (inputs.armSource == u"url"_s)
        return u"Armed by a URL command"_s;
    return u"Armed by "_s + (inputs.armSourceName.isEmpty() ? inputs.armSource : inputs.armSourceName);
}

QList<MenuItem> StatusMenu::build(const StatusMenuInputs &inputs)
{
    QList<MenuItem> menu{status(inputs.statusLine, u"tour.status"_s)};
    if (inputs.armed)
        menu.append(status(armedBy(inputs)));
    if (inputs.capsLockIsSwitch)
        menu.append(status(u"Caps Lock is the switch"_s));
    menu.append(separator());
    menu.append(inputs.armed ? choice(u"Unarm"_s, MenuAction::disarm, u"tour.arm"_s)
                             : choice(u"Arm Orlune"_s, MenuAction::arm, u"tour.arm"_s));
    if (inputs.agentStatusOn)
        menu.append(agentStatus(inputs.agents));
    if (inputs.keepAwakeOn)
        menu.append(keepAwake(inputs));
    // Always there: its component is on only while a lock runs, and then input is blocked.
    menu.append(choice(u"Lock for Cleaning"_s, MenuAction::cleaningLock, u"tour.cleaningLock"_s));
    menu.append(separator());
    menu.append(choice(u"Components…"_s, MenuAction::openComponents, u"tour.components"_s));
    menu.append(choice(u"Settings…"_s, MenuAction::openSettings, u"tour.settings"_s, u","_s));
    menu.append(choice(u"About Orlune"_s, MenuAction::showAbout, u"tour.about"_s));
    menu.append(separator());
    menu.append(choice(u"Quit Orlune"_s, MenuAction::quit, u"tour.quit"_s, u"q"_s));
    return menu;
}

bool StatusMenu::hasKeepAwakeSubmenu(const QList<MenuItem> &menu)
{
    return std::any_of(menu.begin(), menu.end(), [](const MenuItem &item) {
        return item.identifier == u"tour.keepAwake"_s && !item.submenu.isEmpty();
    });
}

std::optional<QColor> StatusMenu::tint(AgentLight light)
{
    switch (light) {
    // Green while agents work, orange while one waits on you, and the kit's gold while "done" stays lit.
    case AgentLight::working:
        return QColor::fromRgb(0x22C55E);
    case AgentLight::waiting:
        return QColor::fromRgb(0xFB923C);
    case AgentLight::done:
        return QColor::fromRgb(0xEAB308);
    case AgentLight::none:
        break;
    }
    return std::nullopt;
}

} // namespace orlune
