#include "Orlune/App/AppDelegate.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/Kit/Quick/PaintedItems.h"
#include "Orlune/Panel/MenuBarController.h"
#include "Orlune/Screens/CustomScreen.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Tests/Support/App/ApplicationTest.h"
#include "Tests/Support/Views/VisibleItems.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QUrl>

namespace orlune::test {

namespace {

/// The settings in the panel of the whole application, opened and steered by URLs as from outside.
class SettingsInTheApplication : public ApplicationTest {
protected:
    QQuickView *window() { return delegate->menuBar()->panel().debugPanelWindow(); }

    /// The first item of that name drawn in the panel.
    QQuickItem *drawn(const QString &name)
    {
        QQuickView *view = window();
        return view ? visibleItem(view->contentItem(), name) : nullptr;
    }
    /// The same, once it is there.
    QQuickItem *shown(const QString &name)
    {
        QQuickItem *found = nullptr;
        (void)eventually([&] { return (found = drawn(name)) != nullptr; }, 10s);
        return found;
    }
    void openTab(const QString &tab)
    {
        open(u"orlune://settings?tab="_s + QString::fromLatin1(QUrl::toPercentEncoding(tab)));
        QCoreApplication::processEvents();
    }
    /// A screen of that title with a status block, saved where the store finds it.
    CustomScreen savedScreen(const QString &title)
    {
        CustomScreen screen = CustomScreen::blank();
        screen.title = title;
        screen.sections[0].blocks.append(CustomScreenBlock::statusBlock());
        EXPECT_TRUE(app->screens->save(screen));
        return screen;
    }
    FluidOpen &panel() { return delegate->menuBar()->panel(); }
    void click(QQuickItem *item, QPointF at)
    {
        ASSERT_TRUE(item);
        QTest::mouseClick(window(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
        QCoreApplication::processEvents();
    }
    void press(Qt::Key key)
    {
        QTest::keyClick(window(), key);
        QCoreApplication::processEvents();
    }
    /// The panel still shows the settings, on the tab and page given (none for the catalogue or a pane's top).
    testing::AssertionResult showsSettings(const QString &tab, std::optional<QString> page = std::nullopt)
    {
        if (!eventually([&] { return app->settings->detailComponent() == page; }, 10s))
            return testing::AssertionFailure()
                << "the page shown is " << app->settings->detailComponent().value_or(u"none"_s).toStdString();
        if (panel().route() != u"settings"_s || !panel().isVisible())
            return testing::AssertionFailure() << "the panel is on its " << panel().route().toStdString();
        if (app->settings->tab() != tab)
            return testing::AssertionFailure() << "the tab is " << app->settings->tab().toStdString();
        return testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(SettingsInTheApplication, ATabThatNamesNoScreenGivesWayToTheComponents)
{
    launch();
    const CustomScreen kept = savedScreen(u"Desk"_s);
    openTab(u"general"_s);
    ASSERT_TRUE(shown(u"copyDiagnostics"_s)) << "the settings are built and shown";

    const QString gone = CustomScreenRoute::tab(QUuid::createUuid());
    const QString asked[] = {gone,
                             gone.toUpper().replace(u"SCREEN:"_s, u"screen:"_s),
                             u"screen:00000000-0000-0000-0000-000000000000"_s,
                             u"screen:"_s,
                             u"screen:desk"_s,
                             CustomScreenRoute::prefix + lowerUuidText(kept.id) + u'}'};
    for (const QString &tab : asked) {
        SCOPED_TRACE(tab.toStdString());
        openTab(tab);
        EXPECT_EQ(app->settings->tab(), u"components"_s);
        EXPECT_TRUE(shown(u"searchInput"_s));
        QQuickItem *components = shown(u"tab-components"_s);
        ASSERT_TRUE(components);
        EXPECT_TRUE(components->property("selected").toBool());
        openTab(u"about"_s);
    }

    // The switcher, the tour or a page of the settings that asks for it meets the same.
    app->settings->setTab(gone);
    EXPECT_EQ(app->settings->tab(), u"components"_s);

    // A screen that is there is shown.
    openTab(CustomScreenRoute::tab(kept.id));
    EXPECT_EQ(app->settings->tab(), CustomScreenRoute::tab(kept.id));
    EXPECT_TRUE(shown(u"deleteScreen"_s));
}

TEST_F(SettingsInTheApplication, ASearchAskedForWhileAPageIsOpenClosesThePageAndShowsWhatItFinds)
{
    launch();
    open(u"orlune://settings?tab=components&component=keepAwake"_s);
    ASSERT_TRUE(shown(u"detailHeader"_s));

    open(u"orlune://settings?tab=components&q=Lid-Close"_s);
    EXPECT_EQ(app->settings->detailComponent(), std::nullopt);
    EXPECT_EQ(app->settings->selectedComponent(), std::nullopt);
    EXPECT_EQ(app->settings->query(), u"Lid-Close"_s);
    EXPECT_TRUE(eventually([&] { return !drawn(u"detailHeader"_s); }, 10s));
    EXPECT_TRUE(shown(u"card-lidCloseSound"_s));
    EXPECT_FALSE(drawn(u"card-keepAwake"_s));

    // A URL that names a component as well opens that page.
    open(u"orlune://settings?tab=components&q=light&component=agentLight"_s);
    EXPECT_EQ(app->settings->detailComponent(), u"agentLight"_s);
    EXPECT_TRUE(shown(u"detailHeader"_s));
}

TEST_F(SettingsInTheApplication, AClosedPanelHoldsNoViewsAndOpensAgainOnWhatItShowed)
{
    launch();
    EXPECT_EQ(window(), nullptr) << "nothing of the panel is made at launch";
    open(u"orlune://settings?tab=components&component=keepAwake"_s);
    ASSERT_TRUE(shown(u"detailHeader"_s));
    // Of the settings, only what is on screen: no pane of another tab.
    for (const QString &elsewhere : {u"generalScroll"_s, u"caption"_s})
        EXPECT_FALSE(window()->contentItem()->findChild<QQuickItem *>(elsewhere)) << elsewhere.toStdString();
    QPointer<QQuickView> closing = window();
    closing->close(); // as the window manager closes it
    EXPECT_TRUE(eventually([&] { return closing.isNull(); }, 10s));
    EXPECT_FALSE(app->settings->panelPresented());

    open(u"orlune://settings?tab=components"_s);
    EXPECT_TRUE(shown(u"detailHeader"_s)) << "the page that was open";
    EXPECT_EQ(app->settings->detailComponent(), u"keepAwake"_s);
    closing = window();
    delegate->menuBar()->togglePanel(); // the status item
    EXPECT_TRUE(eventually([&] { return closing.isNull(); }, 10s));
}

TEST_F(SettingsInTheApplication, LockForCleaningWhileArmedLocksNothingAndSaysWhyOnlyOnItsPage)
{
    defaults.setStrings(u"enabledComponentIDs"_s, {});
    launch();
    delegate->armFromMenu();
    const auto notifications = [] {
        return std::ranges::count_if(logMessages(), [](const QString &m) { return m.startsWith(u"notification:"_s); });
    };
    const qsizetype notifiedBefore = notifications();
    FluidOpen &panel = delegate->menuBar()->panel();
    const QList<MenuItem> &menu = delegate->menuBar()->menu();
    const auto item = std::ranges::find_if(menu, [](const MenuItem &i) { return i.title == u"Lock for Cleaning"_s; });
    ASSERT_NE(item, menu.end());
    panel.toggleMenu();
    panel.activate(int(item - menu.begin()));
    clock.settle();
    EXPECT_FALSE(mac.value(u"inputBlocked").toBool());
    EXPECT_EQ(notifications(), notifiedBefore);

    open(u"orlune://settings?component=cleaningLock&tab=components"_s);
    QQuickItem *message = shown(u"cleaningLockMessage"_s);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->property("text"),
              u"Disarm Orlune before locking input for cleaning. Your keyboard has not been locked."_s);
}

TEST_F(SettingsInTheApplication, SpritesAnimateOnlyWhereTheyCanBeSeen)
{
    const QStringList animated{
        u"agentScreen"_s,         u"agentStatus"_s,     u"agentLight"_s,      u"homeServer"_s,          u"keepAwake"_s,
        u"finishJobsThenSleep"_s, u"sleepTimer"_s,      u"sleepMeansSleep"_s, u"sleepWhenIdle"_s,       u"fanBoost"_s,
        u"awakeWhileConnected"_s, u"armWhileAppRuns"_s, u"armOnWiFi"_s,       u"armWhenDriveConnects"_s};
    defaults.setStrings(u"enabledComponentIDs"_s, animated);
    launch();
    open(u"orlune://settings?tab=components"_s);
    QQuickItem *list = shown(u"catalogueList"_s);
    ASSERT_TRUE(list);
    std::vector<std::pair<QString, const ComponentSpriteItem *>> sprites;
    for (const QString &id : animated) {
        QQuickItem *card = shown(u"card-"_s + id);
        ASSERT_TRUE(card) << id.toStdString();
        const auto *sprite = card->findChild<ComponentSpriteItem *>();
        ASSERT_TRUE(sprite && sprite->isOn()) << id.toStdString();
        sprites.emplace_back(id, sprite);
    }
    const auto inView = [&](const QQuickItem *item) {
        return item->mapRectToScene(item->boundingRect()).intersects(list->mapRectToScene(list->boundingRect()));
    };
    // Each ticks exactly while some of it lies in the list's view.
    const auto tickWhereSeen = [&](bool windowShown) {
        for (const auto &[id, sprite] : sprites)
            if (!eventually([&] { return sprite->ticking() == (windowShown && inView(sprite)); }, 10s))
                return testing::AssertionFailure() << id.toStdString() << " ticking " << sprite->ticking();
        return testing::AssertionSuccess();
    };
    const auto seen = [&] {
        QStringList ids;
        for (const auto &[id, sprite] : sprites)
            if (inView(sprite))
                ids.append(id);
        return ids;
    };

    // Once the panel has grown to the settings and the catalogue is laid out.
    const auto top = [](const QQuickItem *item) { return item->mapToScene({0, 0}).y(); };
    ASSERT_TRUE(eventually(
        [&] { return window()->height() >= 500 && top(sprites.back().second) > top(sprites.front().second) + 500; },
        10s));
    ASSERT_FALSE(seen().isEmpty());
    ASSERT_LT(seen().size(), sprites.size()) << "some cards lie below the view";
    EXPECT_TRUE(tickWhereSeen(true));
    // The lowest card scrolled up to the top of the view, the first ones out of it.
    const QStringList atTop = seen();
    list->setProperty("contentY", list->property("contentY").toDouble() + top(sprites.back().second) - top(list));
    ASSERT_TRUE(eventually([&] { return seen().contains(sprites.back().first) && !seen().contains(atTop.first()); }));
    EXPECT_TRUE(tickWhereSeen(true)) << "scrolled";
    list->setProperty("contentY", 0);
    EXPECT_TRUE(tickWhereSeen(true)) << "back at the top";

    window()->hide();
    EXPECT_TRUE(tickWhereSeen(false)) << "in a hidden window";
    window()->show();
    EXPECT_TRUE(tickWhereSeen(true)) << "shown again";
}

TEST_F(SettingsInTheApplication, EscapeWalksBackOneLevelWhereverTheKeyboardIsAndClosesTheSettingsOnlyFromTheTop)
{
    launch();
    openTab(u"components"_s);
    QQuickItem *card = shown(u"card-agentNotifications"_s);
    ASSERT_TRUE(eventually([&] { return window()->height() >= 500; }, 10s)) << "the panel has grown to the settings";

    // A page opened by its card goes back to the catalogue, and only then do the settings close, to the menu.
    click(card, {30, card->height() / 2});
    ASSERT_EQ(app->settings->detailComponent(), u"agentNotifications"_s);
    ASSERT_TRUE(shown(u"detailHeader"_s));
    press(Qt::Key_Escape);
    EXPECT_TRUE(showsSettings(u"components"_s));
    press(Qt::Key_Escape);
    EXPECT_EQ(panel().route(), u"menu"_s);

    // So does a page opened by URL, and a search comes before the top.
    open(u"orlune://settings?tab=components&component=keepAwake"_s);
    ASSERT_TRUE(shown(u"detailHeader"_s));
    press(Qt::Key_Escape);
    EXPECT_TRUE(showsSettings(u"components"_s));
    open(u"orlune://settings?tab=components&q=lid"_s);
    press(Qt::Key_Escape);
    EXPECT_TRUE(showsSettings(u"components"_s));
    EXPECT_EQ(app->settings->query(), u""_s);
    press(Qt::Key_Escape);
    EXPECT_EQ(panel().route(), u"menu"_s);

    // A page left open behind another pane is not that pane's level.
    open(u"orlune://settings?tab=components&component=keepAwake"_s);
    openTab(u"about"_s);
    press(Qt::Key_Escape);
    EXPECT_EQ(panel().route(), u"menu"_s);
}

TEST_F(SettingsInTheApplication, AfterAnAlertTheKeyboardIsTheSettingsAgain)
{
    launch();
    const CustomScreen desk = savedScreen(u"Desk"_s);
    openTab(CustomScreenRoute::tab(desk.id));
    QQuickItem *remove = shown(u"deleteScreen"_s);
    ASSERT_TRUE(remove);

    // Escape answers the alert's Cancel, and the next one closes the settings.
    click(remove, {remove->width() / 2, remove->height() / 2});
    ASSERT_TRUE(shown(u"cancelDelete"_s));
    press(Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return !drawn(u"cancelDelete"_s); }, 10s));
    EXPECT_TRUE(showsSettings(CustomScreenRoute::tab(desk.id)));
    press(Qt::Key_Escape);
    EXPECT_EQ(panel().route(), u"menu"_s);

    // Once the screen is deleted, the catalogue that takes its place has the keyboard.
    openTab(CustomScreenRoute::tab(desk.id));
    click(shown(u"deleteScreen"_s), {10, 10});
    QQuickItem *confirm = shown(u"confirmDelete"_s);
    click(confirm, {confirm->width() / 2, confirm->height() / 2});
    ASSERT_TRUE(eventually([&] { return app->settings->tab() == u"components"_s && !drawn(u"confirmDelete"_s); }, 10s));
    open(u"orlune://settings?tab=components&component=keepAwake"_s);
    press(Qt::Key_Escape);
    EXPECT_TRUE(showsSettings(u"components"_s));
}

TEST_F(SettingsInTheApplication, AComponentThatNeedsSetupShowsItWhetherSwitchedOnByUrlOrByItsSwitch)
{
    launch();
    ComponentPermissions &permissions = *app->components->permissions;
    // The URL first, while the panel has only ever shown its menu: the settings that it opens must not take the
    // setup for one that closed.
    const struct {
        const char *road;
        std::function<void()> switchOn;
        QString tab;
    } roads[]{
        {"a URL with the panel closed", [&] { open(u"orlune://set?component=fanBoost&on=1"_s); }, u"components"_s},
        {"its switch", [&] { openTab(u"components"_s), app->settings->setOn(u"fanBoost"_s, true); }, u"components"_s},
        {"a URL over the open settings",
         [&] { openTab(u"general"_s), open(u"orlune://set?component=fanBoost&on=1"_s); }, u"general"_s},
    };
    for (const auto &road : roads) {
        road.switchOn();
        clock.settle();
        EXPECT_TRUE(eventually([&] { return permissions.setupPresented() && drawn(u"setupClose"_s); }, 10s))
            << road.road;
        EXPECT_TRUE(showsSettings(road.tab)) << road.road;
        EXPECT_FALSE(app->components->engine->isEnabled(u"fanBoost"_s)) << road.road;
        permissions.cancel();
        panel().dismiss();
        QCoreApplication::processEvents();
    }
}

TEST_F(SettingsInTheApplication, ASetupPanelDismissedInAnyWayStaysDismissed)
{
    launch();
    ComponentPermissions &permissions = *app->components->permissions;
    const auto askForTheHelper = [&] {
        openTab(u"components"_s);
        app->settings->setOn(u"fanBoost"_s, true);
        clock.settle();
        return eventually([&] { return permissions.setupPresented() && drawn(u"setupClose"_s); }, 10s);
    };
    const auto goneFromEveryPane = [&]() -> testing::AssertionResult {
        // Coming back to Orlune checks every permission again, which must not bring it back.
        permissions.applicationDidBecomeActive();
        clock.settle();
        for (const QString &tab : {u"about"_s, u"general"_s, u"components"_s}) {
            openTab(tab);
            if (permissions.setupPresented() || drawn(u"setupClose"_s))
                return testing::AssertionFailure() << "the setup is back over " << tab.toStdString();
        }
        // General's helper row carries the gate's latest sentence, which was the setup's.
        if (!permissions.message().isEmpty())
            return testing::AssertionFailure() << "the helper row says " << permissions.message().toStdString();
        return testing::AssertionSuccess();
    };

    ASSERT_TRUE(askForTheHelper());
    press(Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return !permissions.setupPresented(); }, 10s));
    EXPECT_TRUE(showsSettings(u"components"_s)) << "Escape took the setup away, and nothing more";
    EXPECT_TRUE(goneFromEveryPane()) << "closed with Escape";
    EXPECT_FALSE(app->components->engine->isEnabled(u"fanBoost"_s));

    // Its notice goes with it.
    ASSERT_TRUE(askForTheHelper());
    QQuickItem *checkAgain = drawn(u"setupCheckAgain"_s);
    click(checkAgain, {checkAgain->width() / 2, checkAgain->height() / 2});
    clock.settle();
    ASSERT_TRUE(eventually([&] { return !permissions.message().isEmpty(); }, 10s));
    QQuickItem *close = drawn(u"setupClose"_s);
    click(close, {close->width() / 2, close->height() / 2});
    EXPECT_TRUE(goneFromEveryPane()) << "closed with its Close";

    // Closing the panel over it takes it away as well, unless the user was sent to the system's settings for it.
    ASSERT_TRUE(askForTheHelper());
    panel().dismiss();
    EXPECT_TRUE(goneFromEveryPane()) << "the panel closed over it";
    ASSERT_TRUE(askForTheHelper());
    permissions.openCurrentSettings();
    panel().dismiss();
    EXPECT_TRUE(permissions.setupPresented()) << "the user is in the system's settings";
}

} // namespace orlune::test
