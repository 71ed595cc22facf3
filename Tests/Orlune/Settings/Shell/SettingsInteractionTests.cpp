#include "Orlune/App/AppState.h"
#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Guide/Tour.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Orlune/Power/CloseSoundPlayer.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Screens/ScreenLibraryLoader.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsQml.h"
#include "Orlune/Settings/Shell/SettingsViews.h"
#include "Shared/Foundation/Bundle.h"
#include "Tests/Orlune/Components/Engine/EngineFixture.h"
#include "Tests/Orlune/Kit/Views/TestAppearance.h"
#include "Tests/Support/Testing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

/// The settings view of the panel, on the real engine of a simulated Mac, driven by pointer and keys.
class SettingsInteraction : public test::EngineTest {
protected:
    SettingsInteraction()
    {
        PixelType::registerBundledFonts();
        views.registerQmlTypes();
        model.setPanelPresented(true);
        view.resize(1040, 760);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(settingsViewUrl());
        EXPECT_EQ(view.status(), QQuickView::Ready);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    /// The first visible item of that name, in the tree of items as drawn.
    QQuickItem *find(const QString &name, QQuickItem *from = nullptr) const
    {
        from = from ? from : view.rootObject();
        for (QQuickItem *child : from->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = find(name, child))
                return found;
        }
        return nullptr;
    }
    void click(const QString &name, QPointF at = {-1, -1})
    {
        QQuickItem *item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
        QCoreApplication::processEvents();
    }

    SettingsModel model;
    ComponentStore store{QDir::homePath() + u"/support"_s, defaults, clock};
    AppState appState{defaults, machine->loginItem(), power};
    CloseSoundPlayer closeSound{machine->soundOutput(), clock, defaults, Bundle::current().resources()};
    CustomScreenStore screens{QDir::homePath() + u"/support"_s, clock};
    ScreenLibraryLoader libraries;
    Tour tour{defaults, model};
    SettingsViews views{{clock, defaults, *engine, permissions, model, test::TestAppearance::shared().appearance,
                         closeSound, store, appState, screens, libraries, tour}};
    QQuickView view;
};

} // namespace

TEST_F(SettingsInteraction, SwitchOpenAndGoBackThroughTheCatalogue)
{
    // The card's switch switches and does not open the card.
    QQuickItem *card = find(u"card-agentLight"_s);
    ASSERT_TRUE(card);
    QQuickItem *cardSwitch = find(u"cardSwitch"_s, card);
    ASSERT_TRUE(cardSwitch);
    QTest::mouseClick(&view, Qt::LeftButton, {},
                      cardSwitch->mapToScene({cardSwitch->width() / 2, cardSwitch->height() / 2}).toPoint());
    EXPECT_TRUE(engine->isEnabled(u"agentLight"_s));
    EXPECT_TRUE(defaults.strings(u"enabledComponentIDs"_s).value_or(QStringList()).contains(u"agentLight"_s));
    EXPECT_FALSE(model.detailComponent());

    // Anywhere else on the card opens its page; Escape goes back and leaves nothing selected.
    click(u"card-agentNotifications"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentNotifications"_s);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !model.detailComponent(); }));
    EXPECT_FALSE(model.selectedComponent());

    // A back request from the panel closes a page opened from outside just the same.
    model.setSelectedComponent(u"fanBoost"_s);
    model.setDetailComponent(u"fanBoost"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(find(u"detailHeader"_s));
    model.requestDetailBack();
    EXPECT_TRUE(test::eventually([&] { return !model.detailComponent(); }));
    EXPECT_FALSE(model.selectedComponent());
}

TEST_F(SettingsInteraction, SearchAndFilterFromTheKeyboardAndTheChips)
{
    click(u"searchInput"_s);
    for (const char key : {'l', 'i', 'g', 'h', 't'})
        QTest::keyClick(&view, key);
    EXPECT_EQ(model.query(), u"light"_s);
    EXPECT_TRUE(find(u"card-agentLight"_s));
    EXPECT_FALSE(find(u"card-sleepTimer"_s));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(model.query().isEmpty());

    click(u"chipOn"_s);
    EXPECT_TRUE(model.showOnOnly());
    click(u"chipAll"_s);
    EXPECT_FALSE(model.showOnOnly());
}

TEST_F(SettingsInteraction, TheSwitcherShowsOnePaneAtATime)
{
    click(u"tab-general"_s);
    EXPECT_EQ(model.tab(), u"general"_s);
    EXPECT_TRUE(find(u"copyDiagnostics"_s));
    EXPECT_FALSE(find(u"searchInput"_s));
    click(u"tab-about"_s);
    EXPECT_EQ(model.tab(), u"about"_s);
    EXPECT_FALSE(find(u"copyDiagnostics"_s));
}

TEST_F(SettingsInteraction, AFolderThatDidNotLoadHasItsOwnCard)
{
    const QString folder = QDir(store.componentsDirectory()).filePath(u"broken-one"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile manifest(folder + u"/component.json"_s);
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write("{not json");
    manifest.close();
    store.reload();
    model.setQuery(u"broken"_s);
    QCoreApplication::processEvents();
    QQuickItem *card = find(u"invalid-broken-one"_s);
    ASSERT_TRUE(card);
    QQuickItem *message = find(u"invalidMessage"_s, card);
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->property("text").toString().isEmpty());
    EXPECT_FALSE(find(u"card-agentLight"_s));

    model.setShowOnOnly(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(find(u"invalid-broken-one"_s)); // nothing invalid is ever on
}

TEST_F(SettingsInteraction, TheTourStartsFromGettingStartedPointsAtRealControlsAndComesBackToItsRow)
{
    GuideCoordinator &guide = tour.coordinator;
    click(u"tab-general"_s);
    ASSERT_TRUE(find(u"tourButton"_s));
    EXPECT_EQ(find(u"tourButton"_s)->property("text"), u"Start tour"_s);
    EXPECT_FALSE(find(u"startTourOver"_s));
    click(u"tourButton"_s);
    ASSERT_TRUE(guide.isPresented());
    EXPECT_EQ(model.tab(), u"components"_s);

    // Each settings step's control is registered where the overlay can find it.
    QQuickItem *root = view.rootObject();
    for (const HighlightTourStep step :
         {HighlightTourStep::welcome, HighlightTourStep::componentCard, HighlightTourStep::componentDetail,
          HighlightTourStep::inlineOption, HighlightTourStep::optionEditor, HighlightTourStep::general}) {
        guide.go(step.index());
        QCoreApplication::processEvents();
        const QString target = *guide.currentTourStep().target();
        EXPECT_TRUE(test::eventually([&] { return tour.targets.frame(target, root).has_value(); })) << target;
    }

    // The example's page holds a practice value that reaches no stored option.
    guide.go(HighlightTourStep::inlineOption);
    QCoreApplication::processEvents();
    QQuickItem *chip = find(u"practiceChip"_s);
    ASSERT_TRUE(chip);
    EXPECT_FALSE(find(u"restoreDefaults"_s));
    QMetaObject::invokeMethod(chip, "edited", Q_ARG(QVariant, 90));
    EXPECT_EQ(guide.demoMinutes(), 90);
    EXPECT_EQ(chip->property("value"), 90);
    EXPECT_FALSE(defaults.contains(u"agentLight.minutes"_s));
    // Nothing switches while the tour explains.
    model.setOn(u"agentLight"_s, true);
    EXPECT_FALSE(engine->isEnabled(u"agentLight"_s));

    guide.go(HighlightTourStep::general);
    guide.dismiss();
    EXPECT_EQ(model.tab(), u"general"_s);
    EXPECT_TRUE(test::eventually([&] { return find(u"tourButton"_s) && find(u"tourButton"_s)->hasActiveFocus(); }));
    EXPECT_EQ(find(u"tourButton"_s)->property("text"), u"Resume"_s);
    ASSERT_TRUE(find(u"startTourOver"_s));
    click(u"startTourOver"_s);
    EXPECT_EQ(guide.currentTourStep(), HighlightTourStep::welcome);
}

namespace {

bool morphing(QQuickItem *morph)
{
    return morph && morph->property("active").toBool();
}

/// Cards made again by a change of the search are laid out a frame later.
bool laidOut(QQuickItem *card)
{
    return card && card->width() > 8 && card->mapToScene({0, 0}).y() > 0;
}

} // namespace

TEST_F(SettingsInteraction, ACardMorphsIntoItsPageAndBackAndTheCatalogueIsUsableAfterwards)
{
    QQuickItem *morph = find(u"cardMorph"_s);
    ASSERT_TRUE(morph);
    model.setQuery(u"agent"_s);
    QCoreApplication::processEvents();
    click(u"card-agentLight"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentLight"_s);
    EXPECT_TRUE(morphing(morph));
    // While it morphs, nothing under it takes a click, nor does the switch it draws.
    click(u"card-agentStatus"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentLight"_s);
    click(u"morphSwitch"_s);
    EXPECT_FALSE(engine->isEnabled(u"agentLight"_s));
    ASSERT_TRUE(test::eventually([&] { return !morphing(morph); }));
    EXPECT_TRUE(find(u"detailHeader"_s));

    // The page's search is the catalogue's again once the close has come to rest.
    model.setQuery(u"changed on the way"_s);
    click(u"detailBack"_s);
    EXPECT_TRUE(morphing(morph));
    ASSERT_TRUE(test::eventually([&] { return !model.detailComponent(); }));
    EXPECT_FALSE(morphing(morph));
    EXPECT_EQ(model.query(), u"agent"_s);

    ASSERT_TRUE(test::eventually([&] { return laidOut(find(u"card-agentStatus"_s)); }));
    click(u"card-agentStatus"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentStatus"_s);
}

TEST_F(SettingsInteraction, EscapeAtOnceEndsTheMorphAndLeavesTheCatalogueUsable)
{
    QQuickItem *morph = find(u"cardMorph"_s);
    click(u"card-agentLight"_s, {30, 120});
    QTest::keyClick(&view, Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !model.detailComponent() && !morphing(morph); }));
    EXPECT_FALSE(model.selectedComponent());
    click(u"card-agentStatus"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentStatus"_s);
}

TEST_F(SettingsInteraction, APageClearedOrReplacedFromOutsideLeavesNoMorphBehind)
{
    QQuickItem *morph = find(u"cardMorph"_s);
    // Closing a page that was shown without a morph, and whose card is filtered out, is immediate.
    model.setQuery(u"nothing matches this"_s);
    model.setSelectedComponent(u"fanBoost"_s);
    model.setDetailComponent(u"fanBoost"_s);
    QCoreApplication::processEvents();
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(model.detailComponent());
    EXPECT_FALSE(morphing(morph));
    model.setQuery(QString());
    ASSERT_TRUE(test::eventually([&] { return laidOut(find(u"card-agentLight"_s)); }));

    // A morph under way, and then the page is taken away by someone else.
    click(u"card-agentLight"_s, {30, 120});
    model.setDetailComponent(u"sleepTimer"_s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(morphing(morph));
    model.setDetailComponent(std::nullopt);
    QCoreApplication::processEvents();
    click(u"card-agentStatus"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentStatus"_s);
}

TEST_F(SettingsInteraction, APageThatOpensWithoutItsPermissionShowsTheSetupOnceItStands)
{
    system.trusted = false;
    QQuickItem *morph = find(u"cardMorph"_s);
    click(u"card-cleaningLock"_s, {30, 120});
    EXPECT_TRUE(morphing(morph));
    EXPECT_FALSE(permissions.setupPresented());
    EXPECT_TRUE(test::eventually([&] {
        clock.settle();
        return !morphing(morph) && permissions.setupPresented();
    }));
    EXPECT_EQ(permissions.currentPermission(), ComponentPermission::accessibility);
}

TEST_F(SettingsInteraction, UnderReduceMotionAndOnAResizeTheMorphTakesEffectAtOnce)
{
    QQuickItem *morph = find(u"cardMorph"_s);
    click(u"card-agentLight"_s, {30, 120});
    ASSERT_TRUE(morphing(morph));
    // A new width moves the header: the morph ends there rather than chasing it.
    view.resize(860, 760);
    QCoreApplication::processEvents();
    EXPECT_FALSE(morphing(morph));
    EXPECT_EQ(model.detailComponent(), u"agentLight"_s);
    QQuickItem *header = find(u"detailHeader"_s);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width(), 860 - 56);

    // The program's one desktop lives in the home of the test that made it, which may be gone by now.
    platform::SimulatedMac &desktop = test::TestAppearance::shared().mac;
    ASSERT_TRUE(QDir().mkpath(desktop.directory()));
    desktop.set(u"reduceMotion"_s, true);
    desktop.refresh();
    ASSERT_TRUE(test::eventually([&] { return test::TestAppearance::shared().appearance.reduceMotion(); }));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(model.detailComponent());
    EXPECT_FALSE(morphing(morph));
    click(u"card-agentStatus"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentStatus"_s);
    EXPECT_FALSE(morphing(morph));
    desktop.set(u"reduceMotion"_s, false);
    desktop.refresh();
    EXPECT_TRUE(test::eventually([&] { return !test::TestAppearance::shared().appearance.reduceMotion(); }));
}

TEST_F(SettingsInteraction, TheTourEndsAMorphUnderWayAndKeepsItsPage)
{
    QQuickItem *morph = find(u"cardMorph"_s);
    click(u"card-agentStatus"_s, {30, 120});
    ASSERT_TRUE(test::eventually([&] { return !morphing(morph); }));
    QTest::keyClick(&view, Qt::Key_Escape);
    ASSERT_TRUE(morphing(morph));
    // The closing morph's end is not applied: the tour decides what the pane shows.
    tour.coordinator.showOnboarding(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(morphing(morph));
    ASSERT_TRUE(tour.coordinator.isPresented());
    model.requestDetailBack();
    QTest::keyClick(&view, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(morphing(morph));
    const std::optional<QString> shown = model.detailComponent();

    tour.coordinator.dismiss();
    model.setTab(u"components"_s);
    QCoreApplication::processEvents();
    if (shown) {
        // Whatever page the tour left closes like any other, and a card opens afterwards.
        model.requestDetailBack();
        ASSERT_TRUE(test::eventually([&] { return !model.detailComponent() && !morphing(morph); }));
    }
    ASSERT_TRUE(test::eventually([&] { return laidOut(find(u"card-agentLight"_s)); }));
    click(u"card-agentLight"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentLight"_s);
}
