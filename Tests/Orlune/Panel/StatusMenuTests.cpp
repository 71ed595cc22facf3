#include "Orlune/Panel/StatusMenu.h"

#include <gtest/gtest.h>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

QStringList titles(const QList<MenuItem> &menu)
{
    QStringList result;
    for (const MenuItem &item : menu)
        result.append(item.separator ? u"—"_s : item.title);
    return result;
}

const MenuItem *find(const QList<MenuItem> &menu, const QString &identifier)
{
    const auto found =
        std::find_if(menu.begin(), menu.end(), [&](const MenuItem &i) { return i.identifier == identifier; });
    return found == menu.end() ? nullptr : &*found;
}

} // namespace

TEST(StatusMenu, OffersWhatTheStateAndTheComponentsAllow)
{
    StatusMenuInputs off;
    off.statusLine = u"Off. Closing the lid sleeps your Mac."_s;
    EXPECT_EQ(titles(StatusMenu::build(off)),
              (QStringList{u"Off. Closing the lid sleeps your Mac."_s, u"—"_s, u"Arm Orlune"_s, u"Lock for Cleaning"_s,
                           u"—"_s, u"Components…"_s, u"Settings…"_s, u"About Orlune"_s, u"—"_s, u"Quit Orlune"_s}));
    EXPECT_FALSE(StatusMenu::hasKeepAwakeSubmenu(StatusMenu::build(off)));

    StatusMenuInputs armed = off;
    armed.armed = true;
    armed.statusLine = u"Armed. Close the lid."_s;
    armed.armSource = u"homeServer"_s;
    armed.armSourceName = u"Home Server"_s;
    armed.agentStatusOn = armed.keepAwakeOn = true;
    const auto menu = StatusMenu::build(armed);
    EXPECT_EQ(titles(menu).mid(0, 7),
              (QStringList{u"Armed. Close the lid."_s, u"Armed by Home Server"_s, u"—"_s, u"Unarm"_s,
                           u"Agents: none running"_s, u"Keep Awake With Lid Open"_s, u"Lock for Cleaning"_s}));
    EXPECT_EQ(find(menu, u"tour.arm"_s)->action, MenuAction::disarm);
    EXPECT_TRUE(StatusMenu::hasKeepAwakeSubmenu(menu));
    EXPECT_EQ(find(menu, u"tour.quit"_s)->shortcut, u"q"_s);

    StatusMenuInputs capsLock = armed;
    capsLock.capsLockIsSwitch = true;
    EXPECT_EQ(titles(StatusMenu::build(capsLock)).mid(1, 2),
              (QStringList{u"Armed by Home Server"_s, u"Caps Lock is the switch"_s}));
}

TEST(StatusMenu, NamesWhoArmed)
{
    const struct {
        QString source, name, text;
    } cases[] = {{u"you"_s, {}, u"Armed by you"_s},
                 {u"url"_s, {}, u"Armed by a URL command"_s},
                 {u"finishWorkThenSleep"_s, u"Finish Work, Then Sleep"_s, u"Armed by Finish Work, Then Sleep"_s},
                 {u"custom:lamp"_s, {}, u"Armed by custom:lamp"_s}};
    for (const auto &c : cases) {
        StatusMenuInputs in;
        in.armSource = c.source;
        in.armSourceName = c.name;
        EXPECT_EQ(StatusMenu::armedBy(in), c.text);
    }
}

TEST(StatusMenu, MarksTheRunningKeepAwakeHold)
{
    StatusMenuInputs in;
    in.keepAwakeOn = true;
    const auto idleMenu = StatusMenu::build(in);
    const auto idle = find(idleMenu, u"tour.keepAwake"_s);
    ASSERT_TRUE(idle);
    EXPECT_EQ(titles(idle->submenu), (QStringList{u"Indefinitely"_s, u"1 hour"_s, u"2 hours"_s, u"4 hours"_s}));
    EXPECT_TRUE(std::none_of(idle->submenu.begin(), idle->submenu.end(), [](auto &i) { return i.checked; }));
    EXPECT_EQ(idle->submenu[2].argument, 120);
    EXPECT_EQ(idle->submenu[0].argument, std::nullopt);

    const struct {
        std::optional<int> minutes;
        int checkedRow;
    } holds[] = {{std::nullopt, 0}, {60, 1}, {240, 3}};
    for (const auto &hold : holds) {
        in.keepingAwake = true;
        in.keepAwakeMinutes = hold.minutes;
        const auto menu = StatusMenu::build(in);
        const auto item = find(menu, u"tour.keepAwake"_s);
        EXPECT_TRUE(item->checked);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(item->submenu[row].checked, row == hold.checkedRow) << row;
        EXPECT_EQ(item->submenu.last().action, MenuAction::stopKeepAwake);
    }
}

TEST(StatusMenu, ListsAgentsAndCountsTheBusyOnes)
{
    StatusMenuInputs in;
    in.agentStatusOn = true;
    in.agents = {{u"Claude Code"_s, u"working"_s, 11}, {u"Codex"_s, u"waiting"_s, 12}, {u"Kiro"_s, u"idle"_s, 13}};
    const auto menu = StatusMenu::build(in);
    const auto item = find(menu, u"tour.agentStatus"_s);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, u"Agents: 1 working, 1 waiting"_s);
    EXPECT_EQ(titles(item->submenu),
              (QStringList{u"Claude Code — working"_s, u"Codex — waiting on you"_s, u"Kiro — idle"_s}));
    EXPECT_EQ(item->submenu[1].argument, 12);
    in.agents = {{u"Kiro"_s, u"idle"_s, 13}};
    EXPECT_EQ(find(StatusMenu::build(in), u"tour.agentStatus"_s)->title, u"Agents: all idle"_s);
}

TEST(StatusMenu, TintsTheMarkOnlyWhenAgentLightHasSomethingToSay)
{
    EXPECT_FALSE(StatusMenu::tint(AgentLight::none));
    EXPECT_EQ(StatusMenu::tint(AgentLight::working), QColor::fromRgb(0x22C55E)) << "green while agents work";
    EXPECT_EQ(StatusMenu::tint(AgentLight::waiting), QColor::fromRgb(0xFB923C)) << "orange while one waits";
    EXPECT_NE(StatusMenu::tint(AgentLight::working), StatusMenu::tint(AgentLight::done));
    EXPECT_NE(StatusMenu::tint(AgentLight::waiting), StatusMenu::tint(AgentLight::working));
}
