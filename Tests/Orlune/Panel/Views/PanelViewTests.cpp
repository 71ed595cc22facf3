#include "Orlune/Kit/Quick/KitQml.h"
#include "Orlune/Kit/Quick/SpringMotion.h"
#include "Orlune/Kit/Theme/AppAppearance.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Orlune/Panel/FluidOpen.h"
#include "Orlune/Panel/StatusItemMenu.h"
#include "Platform/Linux/Words/LinuxWords.h"
#include "Tests/Orlune/Kit/Views/TestAppearance.h"
#include "Tests/Support/Sandbox.h"
#include "Tests/Support/Testing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace orlune;
using orlune::test::eventually;
using namespace Qt::StringLiterals;

namespace {

test::TestAppearance &shared()
{
    return test::TestAppearance::shared();
}

MenuItem item(const QString &title, MenuAction action, QList<MenuItem> submenu = {})
{
    MenuItem made;
    made.title = title;
    made.action = action;
    made.submenu = std::move(submenu);
    return made;
}

QList<MenuItem> sampleMenu()
{
    MenuItem status;
    status.title = u"Off. Closing the lid sleeps your Mac."_s;
    status.isStatus = true;
    MenuItem line;
    line.separator = true;
    MenuItem hour = item(u"1 hour"_s, MenuAction::keepAwake);
    hour.argument = 60;
    hour.checked = true;
    MenuItem keepAwake =
        item(u"Keep Awake With Lid Open"_s, MenuAction::none, {item(u"Indefinitely"_s, MenuAction::keepAwake), hour});
    keepAwake.checked = true;
    return {status,    line, item(u"Arm Orlune"_s, MenuAction::arm),
            keepAwake, line, item(u"Quit Orlune"_s, MenuAction::quit)};
}

void save(FluidOpen &panel, const QString &name)
{
    if (test::picturesFolder().isEmpty())
        return;
    // The picture is taken once every spring of the panel has come to rest.
    const auto springs = panel.debugPanelWindow()->rootObject()->findChildren<SpringMotion *>();
    const auto moving = [&] {
        return std::any_of(springs.begin(), springs.end(), [](auto *s) { return s->running(); });
    };
    QElapsedTimer waited;
    waited.start();
    while (moving() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    panel.debugPanelWindow()->grabWindow().save(test::picturesFolder() + u'/' + name + u".png"_s);
}

/// The shortcut labels shown below the item, top to bottom.
QStringList shortcutLabels(const QQuickItem *from)
{
    QStringList labels;
    for (const QQuickItem *child : from->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == u"shortcut"_s)
            labels.append(child->property("text").toString());
        labels += shortcutLabels(child);
    }
    return labels;
}

} // namespace

TEST(FluidOpen, ShowsTheMachinesShortcutKeysWhichChooseTheirItemsWhileThePanelHasTheKeyboard)
{
    PixelType::registerBundledFonts();
    registerKitQmlTypes(shared().appearance);
    const struct {
        platform::Words words;
        QStringList shown;
        QString picture;
    } machines[] = {
        {platform::Words(), {u"⌘,"_s, u"⌘Q"_s}, u"panel-shortcuts-mac"_s},
        {platform::linuxWords(), {u"Ctrl+,"_s, u"Ctrl+Q"_s}, u"panel-shortcuts-linux"_s},
    };
    for (const auto &machine : machines) {
        for (bool dark : {false, true}) {
            SCOPED_TRACE(machine.picture.toStdString() + (dark ? " dark" : " light"));
            shared().appearance.setChoice(dark ? AppearanceChoice::dark : AppearanceChoice::light);
            FluidOpen panel(shared().appearance, machine.words);
            QList<MenuAction> performed;
            StatusMenuInputs inputs;
            inputs.keepAwakeOn = true;
            panel.configure(
                StatusMenu::build(inputs), [] { return std::optional(QRect(600, 0, 24, 24)); },
                [&](const MenuItem &chosen) { performed.append(chosen.action); });
            panel.showMenu();
            QQuickView &window = *panel.debugPanelWindow();
            EXPECT_EQ(shortcutLabels(window.rootObject()), machine.shown);
            save(panel, machine.picture + (dark ? u"-dark"_s : u"-light"_s));

            QTest::keyClick(&window, Qt::Key_Q);
            QTest::keyClick(&window, Qt::Key_Comma, Qt::ShiftModifier | Qt::ControlModifier);
            EXPECT_TRUE(performed.isEmpty()) << "only the shortcut itself chooses";
            QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
            EXPECT_EQ(performed, QList<MenuAction>{MenuAction::openSettings});
            EXPECT_FALSE(panel.isVisible());
            panel.showMenu();
            panel.activate(3); // in the Keep Awake submenu, the menu's shortcuts still work
            ASSERT_EQ(panel.route(), u"submenu"_s);
            QTest::keyClick(panel.debugPanelWindow(), Qt::Key_Q, Qt::ControlModifier);
            EXPECT_EQ(performed, (QList<MenuAction>{MenuAction::openSettings, MenuAction::quit}));
        }
    }
}

TEST(FluidOpen, OpensSlidesIntoASubmenuAndBack)
{
    PixelType::registerBundledFonts();
    registerKitQmlTypes(shared().appearance);
    for (bool dark : {false, true}) {
        shared().appearance.setChoice(dark ? AppearanceChoice::dark : AppearanceChoice::light);
        FluidOpen panel(shared().appearance);
        QList<MenuAction> performed;
        panel.configure(
            sampleMenu(), [] { return std::optional(QRect(600, 0, 24, 24)); },
            [&](const MenuItem &chosen) { performed.append(chosen.action); });
        panel.toggleMenu();
        ASSERT_TRUE(panel.isVisible());
        EXPECT_EQ(panel.debugPanelWindow()->status(), QQuickView::Ready);
        EXPECT_EQ(panel.debugPanelWindow()->width(), 320);
        EXPECT_EQ(panel.debugPanelWindow()->x(), QRect(600, 0, 24, 24).center().x() - 160)
            << "centred under its anchor";
        save(panel, dark ? u"panel-menu-dark"_s : u"panel-menu-light"_s);

        panel.activate(0);
        panel.activate(1);
        EXPECT_TRUE(panel.isVisible()) << "status lines and separators choose nothing";
        panel.activate(3);
        EXPECT_EQ(panel.route(), u"submenu"_s);
        EXPECT_EQ(panel.submenuRows().size(), 2);
        EXPECT_EQ(panel.submenuTitle(), u"Keep Awake With Lid Open"_s);
        panel.setHighlight(-2);
        EXPECT_EQ(panel.debugHighlightedTitles(), QStringList{u"Back"_s});
        save(panel, dark ? u"panel-submenu-dark"_s : u"panel-submenu-light"_s);

        panel.activate(-1);
        EXPECT_EQ(panel.route(), u"menu"_s);
        panel.activate(2);
        EXPECT_EQ(performed, QList<MenuAction>{MenuAction::arm});
        EXPECT_FALSE(panel.isVisible()) << "a chosen action puts the menu away";
        panel.toggleMenu();
        panel.toggleMenu();
        EXPECT_FALSE(panel.isVisible());
    }
}

namespace {

/// The panel's picture once its springs have come to rest.
QImage settledPicture(FluidOpen &panel)
{
    const auto springs = panel.debugPanelWindow()->rootObject()->findChildren<SpringMotion *>();
    EXPECT_TRUE(eventually(
        [&] { return std::none_of(springs.begin(), springs.end(), [](auto *s) { return s->running(); }); }, 10s));
    return panel.debugPanelWindow()->grabWindow();
}

QQuickItem *settingsView(FluidOpen &panel)
{
    const auto *loader = panel.debugPanelWindow()->contentItem()->findChild<QQuickItem *>(u"settingsLoader"_s);
    return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
}

} // namespace

TEST(FluidOpen, MakesTheSettingsOnlyWhenAskedForAndKeepsThemWhileItStaysOpen)
{
    registerKitQmlTypes(shared().appearance);
    FluidOpen panel(shared().appearance);
    panel.configure(
        sampleMenu(), [] { return std::nullopt; }, [](const MenuItem &) {});
    test::writeFile(test::homePath(u"Settings.qml"_s), "import QtQuick\nRectangle { width: 320; height: 200 }\n");
    const QUrl settings = QUrl::fromLocalFile(test::homePath(u"Settings.qml"_s));
    EXPECT_EQ(panel.debugPanelWindow(), nullptr) << "nothing is made before it is asked for";
    panel.showMenu();
    EXPECT_EQ(settingsView(panel), nullptr);

    panel.showSettings(settings);
    const QPointer<QQuickItem> made = settingsView(panel);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->parentItem()->isVisible());
    // The tour's menu steps keep the settings that they come back to.
    panel.showMenu();
    EXPECT_EQ(settingsView(panel), made);
    EXPECT_FALSE(made->parentItem()->isVisible());
    panel.showSettings(settings);
    EXPECT_EQ(settingsView(panel), made);

    panel.dismiss();
    EXPECT_TRUE(eventually([&] { return made.isNull(); }));
    panel.showMenu();
    EXPECT_EQ(settingsView(panel), nullptr) << "a menu opened later makes no settings";
    panel.dismiss();
}

TEST(FluidOpen, GivesItsWindowBackOnEveryCloseAndDrawsTheSameWhenOpenedAgain)
{
    PixelType::registerBundledFonts();
    registerKitQmlTypes(shared().appearance);
    shared().appearance.setChoice(AppearanceChoice::light);
    FluidOpen panel(shared().appearance);
    panel.configure(
        sampleMenu(), [] { return std::optional(QRect(600, 0, 24, 24)); }, [](const MenuItem &) {});
    test::writeFile(test::homePath(u"Settings.qml"_s),
                    "import QtQuick\nRectangle { width: 320; height: 200; color: \"teal\"\n"
                    "  Rectangle { x: 40; y: 30; width: 90; height: 50; color: \"gold\" } }\n");
    const QUrl settings = QUrl::fromLocalFile(test::homePath(u"Settings.qml"_s));
    const struct {
        const char *name;
        std::function<void(QQuickView &)> close;
    } routes[] = {
        {"the status item", [&](QQuickView &) { panel.toggleMenu(); }},
        {"a click outside",
         [](QQuickView &window) {
             QTest::mouseClick(&window, Qt::LeftButton, {}, {-20, -20});
         }},
        {"the window manager's close", [](QQuickView &window) { window.close(); }},
        {"Escape in the menu", [](QQuickView &window) { QTest::keyClick(&window, Qt::Key_Escape); }},
    };
    for (const bool onSettings : {false, true}) {
        const auto open = [&] { onSettings ? panel.showSettings(settings) : panel.showMenu(); };
        open();
        const QImage first = settledPicture(panel);
        for (const auto &route : routes) {
            if (onSettings && std::string_view(route.name) == "Escape in the menu")
                continue; // there, Escape belongs to the settings
            SCOPED_TRACE(std::string(route.name) + (onSettings ? " on the settings" : " on the menu"));
            open();
            const QPointer<QQuickView> window = panel.debugPanelWindow();
            ASSERT_TRUE(window && window->isVisible());
            const QPointer<QQuickItem> view = onSettings ? settingsView(panel) : window->rootObject();
            ASSERT_TRUE(view);
            route.close(*window);
            EXPECT_FALSE(panel.isOpen());
            EXPECT_FALSE(panel.presented());
            EXPECT_TRUE(eventually([&] { return window.isNull() && view.isNull(); }))
                << "the window and its views are given back";
            EXPECT_EQ(panel.debugPanelWindow(), nullptr);

            open();
            ASSERT_TRUE(panel.isVisible());
            EXPECT_TRUE(panel.presented());
            EXPECT_EQ(settledPicture(panel), first) << "opened again, it draws what it drew";
        }
        panel.dismiss();
    }
}

TEST(FluidOpen, TakesTheTopRightCornerWithoutAnAnchor)
{
    registerKitQmlTypes(shared().appearance);
    FluidOpen panel(shared().appearance);
    panel.configure(
        sampleMenu(), [] { return std::nullopt; }, [](const MenuItem &) {});
    panel.showMenu();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel.debugPanelWindow()->x() + panel.debugPanelWindow()->width(), area.right() - 6);
    EXPECT_EQ(panel.debugPanelWindow()->y(), area.top() + 6);
    panel.dismiss();
}

TEST(StatusItemMenu, HoldsThePanelsRowsForTheTrayChoosesThroughThePanelAndNeverShowsItself)
{
    QList<MenuItem> chosen;
    StatusItemMenu menu([&](const MenuItem &item) { chosen.append(item); });
    menu.setRows(sampleMenu());
    const QList<QAction *> entries = menu.actions();
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries[0]->text(), u"Off. Closing the lid sleeps your Mac."_s);
    EXPECT_FALSE(entries[0]->isEnabled()) << "a status line is shown, not chosen";
    EXPECT_TRUE(entries[1]->isSeparator());
    EXPECT_TRUE(entries[2]->isEnabled());
    ASSERT_NE(entries[3]->menu(), nullptr);
    EXPECT_EQ(entries[3]->text(), u"Keep Awake With Lid Open"_s);
    EXPECT_TRUE(entries[3]->isChecked()) << "a row that holds its choices is checked as the panel's is";
    EXPECT_FALSE(entries[2]->isCheckable());
    const QList<QAction *> durations = entries[3]->menu()->actions();
    ASSERT_EQ(durations.size(), 2);
    EXPECT_FALSE(durations[0]->isChecked());
    EXPECT_TRUE(durations[1]->isChecked());
    EXPECT_EQ(entries[5]->text(), u"Quit Orlune"_s);

    // Chosen once the tray's call has returned, as the panel's row would be.
    durations[1]->trigger();
    EXPECT_TRUE(chosen.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].action, MenuAction::keepAwake);
    EXPECT_EQ(chosen[0].argument, 60);

    // A tray that pops the menu up itself gets nothing on screen.
    menu.popup(QPoint(100, 100));
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu.isVisible());

    // The same rows keep the entries a host may be showing; others replace them.
    const QPointer<QAction> kept = entries[2];
    menu.setRows(sampleMenu());
    EXPECT_EQ(menu.actions()[2], kept.data());
    QList<MenuItem> armed = sampleMenu();
    armed[2] = item(u"Unarm"_s, MenuAction::disarm);
    menu.setRows(armed);
    EXPECT_TRUE(kept.isNull());
    EXPECT_EQ(menu.actions()[2]->text(), u"Unarm"_s);
}
