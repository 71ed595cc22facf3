#include "Orlune/App/AppDelegate.h"
#include "Orlune/Guide/Tour.h"
#include "Orlune/Kit/Quick/SpringMotion.h"
#include "Orlune/Panel/MenuBarController.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsQml.h"
#include "Shared/Foundation/Bundle.h"
#include "Tests/Support/App/ApplicationTest.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Sandbox.h"
#include "Tests/Support/Views/VisibleItems.h"

#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

/// The whole application on a fresh home, its panel driven by pointer and keys as a user would.
class TourWalk : public test::ApplicationTest {
protected:
    FluidOpen &panel() { return delegate->menuBar()->panel(); }
    GuideCoordinator &guide() { return app->tour->coordinator; }

    /// A click on the status item.
    void clickStatusItem()
    {
        delegate->menuBar()->togglePanel();
        settle();
    }

    /// Until the overlay has finished gliding to a new step.
    void settle()
    {
        clock.settle();
        QCoreApplication::processEvents();
        EXPECT_TRUE(test::eventually([&] {
            const QQuickItem *overlay = find(u"tourOverlay"_s);
            return !overlay || !overlay->property("gliding").toBool();
        }));
    }

    /// The first item of that name that is drawn, in the panel.
    QQuickItem *find(const QString &name, QQuickItem *from = nullptr) const
    {
        QQuickView *window = const_cast<TourWalk *>(this)->panel().debugPanelWindow();
        return test::visibleItem(from ? from : (window ? window->contentItem() : nullptr), name);
    }

    /// Opens the tour on the settings, as the Getting Started row does.
    void startTour()
    {
        guide().showOnboarding(true);
        app->settings->setTab(u"components"_s);
        panel().showSettings(settingsViewUrl());
        settle();
        ASSERT_TRUE(test::eventually([&] { return find(u"tourCoach"_s) != nullptr; }, 10s));
    }

    /// Where the named item's middle is in the panel, once it is drawn there.
    QPoint centreOf(const QString &name, QQuickItem *within = nullptr)
    {
        QQuickView *window = panel().debugPanelWindow();
        QPoint centre(-1, -1);
        // The panel takes the size of what it shows a moment after it changes.
        const bool shown = test::eventually(
            [&] {
                QQuickItem *item = find(name, within);
                centre = item ? item->mapToScene({item->width() / 2, item->height() / 2}).toPoint() : QPoint(-1, -1);
                return QRect(QPoint(), window->size()).contains(centre);
            },
            10s);
        EXPECT_TRUE(shown) << name;
        return centre;
    }

    void key(Qt::Key key)
    {
        QTest::keyClick(panel().debugPanelWindow(), key);
        settle();
    }

    /// With ORLUNE_RENDER_DIR set, what the panel shows is kept there, to be looked at.
    void save(const QString &name)
    {
        if (test::picturesFolder().isEmpty())
            return;
        // Once every spring of the panel has come to rest.
        const auto springs = panel().debugPanelWindow()->contentItem()->findChildren<SpringMotion *>();
        EXPECT_TRUE(test::eventually(
            [&] { return std::ranges::none_of(springs, [](const SpringMotion *s) { return s->running(); }); }, 10s));
        panel().debugPanelWindow()->grabWindow().save(test::picturesFolder() + u"/tour-"_s + name + u".png"_s);
    }

    /// The titles of the menu rows the tour lights; none while the panel is closed, which has given its rows back.
    QStringList litRows(QQuickItem *from = nullptr)
    {
        QStringList titles;
        if (!from && !panel().debugPanelWindow())
            return titles;
        from = from ? from : panel().debugPanelWindow()->contentItem();
        for (QQuickItem *child : from->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->property("tourLit").toBool())
                titles.append(child->property("item").toMap().value(u"title"_s).toString());
            titles += litRows(child);
        }
        return titles;
    }

    /// Clicks the middle of the named item, once it is there.
    void click(const QString &name, QQuickItem *within = nullptr)
    {
        const QPoint centre = centreOf(name, within);
        QTest::mouseClick(panel().debugPanelWindow(), Qt::LeftButton, {}, centre);
        settle();
    }

    QString text(const QString &name)
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
};

} // namespace

TEST_F(TourWalk, OpensOnceOnAFreshHomeWalksToItsEndThroughTheMenuAndDoesNotOpenAgain)
{
    launch();
    clock.advance(1s);
    // Before or at the first click on the status item, the tour opens by itself in the panel's settings.
    if (!guide().isPresented())
        clickStatusItem();
    ASSERT_TRUE(guide().isPresented());
    ASSERT_TRUE(test::eventually([&] { return find(u"tourCoach"_s) != nullptr; }, 10s));
    EXPECT_EQ(panel().route(), u"settings"_s);

    const int steps = guide().displayedStepCount();
    QStringList seen;
    for (int shown = 1; guide().isPresented() && shown <= steps; ++shown) {
        const bool onMenu = guide().isMenuTour();
        EXPECT_EQ(panel().route() == u"settings"_s, !onMenu) << guide().currentTourStep().rawValue();
        const QString coach = onMenu ? u"tourMenuCoach"_s : u"tourCoach"_s;
        ASSERT_TRUE(test::eventually([&] { return find(coach) && find(u"tourPrimary"_s, find(coach)); }, 10s))
            << guide().currentTourStep().rawValue();
        seen.append(guide().currentTourStep().rawValue());
        EXPECT_EQ(text(u"tourCounter"_s), u"TOUR · %1 OF %2"_s.arg(shown).arg(steps));
        click(u"tourPrimary"_s);
    }
    EXPECT_FALSE(guide().isPresented());
    EXPECT_EQ(seen.size(), steps) << seen.join(u' ');
    EXPECT_EQ(seen.value(0), u"welcome"_s);
    EXPECT_EQ(seen.value(steps - 1), u"finish"_s);
    EXPECT_EQ(guide().progress().disposition(), OnboardingDisposition::completed);
    EXPECT_TRUE(defaults.contains(GuideCoordinator::progressKey));

    // The next launch of the same home: the status item opens the plain menu, and nothing opens by itself.
    launch();
    clock.advance(5s);
    EXPECT_FALSE(guide().isPresented());
    clickStatusItem();
    EXPECT_FALSE(guide().isPresented());
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().route(), u"menu"_s);
}

TEST_F(TourWalk, ACommandLineModeRunBeforeTheFirstLaunchLeavesItAFirstLaunch)
{
    test::Program preview(Bundle::current().application(),
                          {u"--render-ui-preview"_s, QDir::homePath() + u"/preview.png"_s, u"--component=keepAwake"_s});
    ASSERT_EQ(preview.finish(), 0) << preview.errors();
    defaults.reload(); // as the launch's own process reads them
    launch();
    clock.advance(1s);
    if (!guide().isPresented())
        clickStatusItem();
    EXPECT_TRUE(guide().isPresented());
}

TEST_F(TourWalk, ReturnAloneWalksTheTourToItsEnd)
{
    launch();
    clock.advance(1s);
    ASSERT_TRUE(guide().isPresented());
    ASSERT_TRUE(test::eventually([&] { return find(u"tourCoach"_s) != nullptr; }, 10s));
    QSet<QString> seen;
    // The editor step takes one Return more: the first accepts the practice value.
    for (int presses = 0; guide().isPresented() && presses < 30; ++presses) {
        seen.insert(guide().currentTourStep().rawValue());
        key(Qt::Key_Return);
        const QString coach = guide().isMenuTour() ? u"tourMenuCoach"_s : u"tourCoach"_s;
        EXPECT_TRUE(!guide().isPresented() || test::eventually([&] { return find(coach) != nullptr; }, 10s));
    }
    EXPECT_FALSE(guide().isPresented());
    EXPECT_EQ(guide().progress().disposition(), OnboardingDisposition::completed);
    EXPECT_EQ(seen.size(), guide().displayedStepCount());
}

TEST_F(TourWalk, TheScrimTakesEveryClickAndTheSpotlightOnlyExplains)
{
    launch();
    clock.advance(1s);
    ASSERT_TRUE(guide().isPresented());
    ASSERT_TRUE(test::eventually([&] { return find(u"tourCoach"_s) != nullptr; }, 10s));
    const QJsonValue enabled = defaults.value(u"enabledComponentIDs"_s);

    // Outside the spotlight a card does not open; inside it, the welcome moves on.
    click(u"card-agentScreen"_s);
    EXPECT_EQ(guide().currentTourStep(), HighlightTourStep::welcome);
    EXPECT_FALSE(app->settings->detailComponent());
    click(u"paneSubtitle"_s);
    ASSERT_EQ(guide().currentTourStep(), HighlightTourStep::componentCard);

    // The card's own switch lies in the spotlight, and is not switched: the click opens the card's page.
    QQuickItem *card = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (card = find(u"card-agentLight"_s)) != nullptr; }, 10s));
    click(u"cardSwitch"_s, card);
    EXPECT_EQ(guide().currentTourStep(), HighlightTourStep::componentDetail);
    EXPECT_FALSE(app->power->isComponentEnabled(u"agentLight"_s));
    EXPECT_EQ(defaults.value(u"enabledComponentIDs"_s), enabled);
    EXPECT_EQ(app->settings->detailComponent(), u"agentLight"_s);

    // Starting to type into the practice value moves on to the editor; what is typed stays the tour's.
    click(u"tourPrimary"_s);
    ASSERT_EQ(guide().currentTourStep(), HighlightTourStep::inlineOption);
    QTest::mouseDClick(panel().debugPanelWindow(), Qt::LeftButton, {}, centreOf(u"tourPracticeValue"_s));
    settle();
    EXPECT_EQ(guide().currentTourStep(), HighlightTourStep::optionEditor);
    for (const Qt::Key typed : {Qt::Key_Backspace, Qt::Key_9, Qt::Key_0, Qt::Key_Return})
        key(typed);
    EXPECT_EQ(guide().demoMinutes(), 90);
    EXPECT_FALSE(defaults.contains(u"agentLight.minutes"_s));

    // One Escape leaves the tour where it was and gives the settings back as they were.
    key(Qt::Key_Escape);
    EXPECT_FALSE(guide().isPresented());
    EXPECT_EQ(guide().progress().disposition(), OnboardingDisposition::dismissed);
    EXPECT_EQ(guide().progress().step(), int(HighlightTourStep::optionEditor));
    EXPECT_FALSE(app->settings->detailComponent());
    EXPECT_TRUE(app->settings->query().isEmpty());
}

TEST_F(TourWalk, StepsGlideUnlessMotionIsReduced)
{
    launch();
    startTour();
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        guide().configurePreview(std::nullopt, reduced);
        guide().next();
        QCoreApplication::processEvents();
        const QQuickItem *overlay = find(u"tourOverlay"_s);
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->property("gliding").toBool(), !reduced);
        settle();
    }
}

TEST_F(TourWalk, TheSpotlightFollowsItsControlWhenThePaneScrolls)
{
    launch();
    startTour();
    guide().go(HighlightTourStep::general);
    settle();
    QQuickItem *geometry = find(u"tourGeometry"_s);
    ASSERT_TRUE(geometry);
    ASSERT_TRUE(geometry->property("hasSpotlight").toBool());
    const QRectF before = geometry->property("spotlight").toRectF();

    // The wheel reaches the pane under the scrim; clicks do not.
    QWheelEvent wheel(QPointF(360, 300), QPointF(360, 300), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(panel().debugPanelWindow(), &wheel);
    ASSERT_TRUE(test::eventually(
        [&] {
            return !geometry->property("hasSpotlight").toBool()
                || geometry->property("spotlight").toRectF().top() < before.top();
        },
        10s));
}

TEST_F(TourWalk, MenuStepsLightTheirRowsOpenTheDurationsAndRunNothing)
{
    defaults.setStrings(u"enabledComponentIDs"_s, {u"keepAwake"_s});
    launch();
    clock.advance(5s);
    EXPECT_FALSE(guide().isPresented()) << "an installation in use before gets no tour by itself";
    startTour();
    EXPECT_EQ(guide().displayedStepCount(), 14);
    guide().go(HighlightTourStep::general);
    click(u"tourPrimary"_s);
    ASSERT_EQ(guide().currentTourStep(), HighlightTourStep::menuOverview);
    EXPECT_EQ(panel().route(), u"menu"_s);
    ASSERT_TRUE(test::eventually([&] { return find(u"tourMenuCoach"_s) != nullptr; }, 10s));

    save(u"menu-overview"_s);
    click(u"tourPrimary"_s);
    EXPECT_EQ(litRows(), QStringList{u"Arm Orlune"_s});
    // A row of the menu only explains itself.
    panel().activate(int(std::ranges::find(delegate->menuBar()->menu(), u"tour.arm"_s, &MenuItem::identifier)
                         - delegate->menuBar()->menu().begin()));
    settle();
    EXPECT_FALSE(app->power->isArmed());
    EXPECT_TRUE(panel().isVisible());

    click(u"tourPrimary"_s);
    EXPECT_EQ(litRows(), QStringList{u"Keep Awake With Lid Open"_s});
    click(u"tourPrimary"_s);
    ASSERT_EQ(guide().currentTourStep(), HighlightTourStep::menuDurations);
    EXPECT_EQ(panel().route(), u"submenu"_s);
    EXPECT_EQ(litRows(), (QStringList{u"Indefinitely"_s, u"1 hour"_s, u"2 hours"_s, u"4 hours"_s}));
    EXPECT_EQ(text(u"tourCounter"_s), u"TOUR · 12 OF 14"_s);
    save(u"menu-durations"_s);

    // Left, inside the submenu, is the step before; closing the panel leaves the tour and keeps its place.
    key(Qt::Key_Left);
    EXPECT_EQ(guide().currentTourStep(), HighlightTourStep::menuKeepAwake);
    EXPECT_EQ(panel().route(), u"menu"_s);
    key(Qt::Key_Escape);
    EXPECT_FALSE(guide().isPresented());
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(guide().progress().step(), int(HighlightTourStep::menuKeepAwake));
    EXPECT_TRUE(litRows().isEmpty());
}

// The forms the tour opens and closes were not the user's doing: when the tour is over, no card keeps the focus
// that a closing form gives back to the card that opened it.
TEST_F(TourWalk, TheFormsTheTourOpensLeaveNoFocusOnTheirCards)
{
    launch();
    startTour();
    const struct {
        HighlightTourStep step;
        Qt::Key leave;
    } cases[] = {{HighlightTourStep::addComponent, Qt::Key_Return},
                 {HighlightTourStep::addComponent, Qt::Key_Escape},
                 {HighlightTourStep::addScreen, Qt::Key_Escape}};
    for (const auto &[step, leave] : cases) {
        SCOPED_TRACE(step.rawValue().toStdString() + (leave == Qt::Key_Escape ? " Escape" : " Return"));
        if (!guide().isPresented())
            startTour();
        guide().go(step);
        settle();
        click(u"tourShowForm"_s);
        ASSERT_TRUE(guide().creationPreviewOpened());
        // Return goes on to the next step, which closes the form; Escape leaves the tour with the form open.
        key(leave);
        if (guide().isPresented())
            key(Qt::Key_Escape);
        ASSERT_FALSE(guide().isPresented());
        settle();
        for (const QString &card : {u"makeYourOwnCard"_s, u"addScreenCard"_s}) {
            QQuickItem *item = find(card);
            EXPECT_TRUE(!item || !item->hasActiveFocus()) << card.toStdString();
        }
    }
}

int main(int argc, char **argv)
{
    test::prepareTests(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication::setQuitOnLastWindowClosed(false);
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
