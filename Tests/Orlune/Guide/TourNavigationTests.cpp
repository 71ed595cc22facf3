#include "Orlune/Guide/Tour.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Support/UserDefaults.h"
#include "Tests/Support/Testing.h"

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

using Step = HighlightTourStep;

/// What the settings show, as the tour moves them.
struct Shown {
    QString tab;
    QString query;
    bool onOnly = false;
    QString detail;
    QString selected;

    bool operator==(const Shown &) const = default;
    friend std::ostream &operator<<(std::ostream &stream, const Shown &shown)
    {
        return stream << shown.tab << " '" << shown.query << "' " << shown.onOnly << " " << shown.detail << " "
                      << shown.selected;
    }
};

class TourNavigationTest : public ::testing::Test {
protected:
    TourNavigationTest()
    {
        tour.navigation.setPanel({[this] { panel.push_back(u"menu "_s + guide.currentTourStep().rawValue()); },
                                  [this] { panel.push_back(u"settings on "_s + settings.tab()); }});
    }

    Shown shown() const
    {
        return {settings.tab(), settings.query(), settings.showOnOnly(), settings.detailComponent().value_or(QString()),
                settings.selectedComponent().value_or(QString())};
    }
    void userHas(const Shown &state)
    {
        settings.setTab(state.tab);
        settings.setQuery(state.query);
        settings.setShowOnOnly(state.onOnly);
        settings.setSelectedComponent(state.selected.isEmpty() ? std::nullopt : std::optional(state.selected));
        settings.setDetailComponent(state.detail.isEmpty() ? std::nullopt : std::optional(state.detail));
    }

    UserDefaults defaults{test::homePath(u"prefs.json"_s)};
    SettingsModel settings;
    Tour tour{defaults, settings};
    GuideCoordinator &guide = tour.coordinator;
    std::vector<QString> panel;
};

} // namespace

TEST_F(TourNavigationTest, EachStepBringsItsControlsOnScreenAndTheEndPutsTheUsersBack)
{
    const Shown before{u"general"_s, u"lid"_s, true, u""_s, u""_s};
    userHas(before);
    guide.showOnboarding(true);

    const Shown catalogue{u"components"_s, u""_s, false, u""_s, u""_s};
    const Shown card{u"components"_s, u"Agent Light"_s, false, u""_s, u""_s};
    const Shown detail{u"components"_s, u"Agent Light"_s, false, u"agentLight"_s, u"agentLight"_s};
    const Shown general{u"general"_s, u""_s, false, u""_s, u"agentLight"_s};
    const std::pair<Step, Shown> walk[] = {
        {Step::welcome, catalogue},
        {Step::componentCard, card},
        {Step::componentDetail, detail},
        {Step::inlineOption, detail},
        {Step::optionEditor, detail},
        {Step::addComponent, {catalogue.tab, u""_s, false, u""_s, u"agentLight"_s}},
        {Step::addScreen, {catalogue.tab, u""_s, false, u""_s, u"agentLight"_s}},
        {Step::general, general},
    };
    for (const auto &[step, expected] : walk) {
        ASSERT_EQ(guide.currentTourStep(), step);
        EXPECT_EQ(shown(), expected) << step.rawValue();
        guide.next();
    }
    // The menu steps leave the settings as they are and move the panel.
    for (int menuStep = 8; menuStep <= 12; ++menuStep) {
        ASSERT_EQ(guide.currentTourStep(), Step::at(menuStep));
        EXPECT_EQ(shown(), general);
        guide.next();
    }
    EXPECT_EQ(panel,
              (std::vector<QString>{u"menu menuOverview"_s, u"menu menuArm"_s, u"menu menuKeepAwake"_s,
                                    u"menu menuDurations"_s, u"menu menuNavigation"_s, u"settings on general"_s}));
    EXPECT_EQ(guide.currentTourStep(), Step::finish);
    guide.completeOnboarding();
    EXPECT_EQ(shown(), before);
    EXPECT_FALSE(tour.navigation.snapshot());
}

TEST_F(TourNavigationTest, LeavingOnAMenuStepBringsTheSettingsBackAfterTheUsersPlace)
{
    userHas({u"components"_s, u""_s, false, u"capsLock"_s, u"capsLock"_s});
    guide.showOnboarding(true);
    guide.go(4);
    EXPECT_EQ(shown().detail, u"agentLight");
    // Leaving on the practice editor brings back the detail page the user had open.
    guide.dismiss();
    EXPECT_EQ(shown(), (Shown{u"components"_s, u""_s, false, u"capsLock"_s, u"capsLock"_s}));

    // From the menu back to General: the settings come back before the tab changes.
    guide.showOnboarding(false);
    guide.go(8);
    guide.previous();
    EXPECT_EQ(panel.back(), u"settings on components");
    EXPECT_EQ(settings.tab(), u"general");
    panel.clear();
    guide.go(9);
    guide.dismiss();
    EXPECT_EQ(panel, (std::vector<QString>{u"menu menuArm"_s, u"settings on components"_s}));
    EXPECT_EQ(shown().detail, u"capsLock");
}

TEST_F(TourNavigationTest, CreationFormsOpenOncePerStepAndCloseWithTheTour)
{
    settings.setShowMakeYourOwn(true);
    guide.showOnboarding(true);
    // Starting the tour closes a sheet that would cover it, and the end does not reopen it.
    EXPECT_FALSE(settings.showMakeYourOwn());
    tour.navigation.previewCreation();
    EXPECT_FALSE(settings.anyModalPresented());
    EXPECT_FALSE(guide.creationPreviewOpened());

    guide.go(5);
    tour.navigation.previewCreation();
    EXPECT_TRUE(settings.showMakeYourOwn());
    EXPECT_TRUE(guide.creationPreviewOpened());
    settings.setShowMakeYourOwn(false);
    tour.navigation.previewCreation();
    EXPECT_FALSE(settings.showMakeYourOwn());

    guide.next();
    EXPECT_FALSE(guide.creationPreviewOpened());
    tour.navigation.previewCreation();
    EXPECT_TRUE(settings.showScreenPrompt());
    EXPECT_FALSE(settings.screenPromptID());
    guide.dismiss();
    EXPECT_FALSE(settings.anyModalPresented());
    EXPECT_FALSE(guide.creationPreviewOpened());
}

TEST_F(TourNavigationTest, ASecondTourTakesAFreshSnapshotAndAPreviewNeverMovesThePanel)
{
    guide.showOnboarding(true);
    guide.completeOnboarding();
    userHas({u"about"_s, u"sound"_s, false, u""_s, u""_s});
    guide.showOnboarding(true);
    guide.dismiss();
    EXPECT_EQ(shown(), (Shown{u"about"_s, u"sound"_s, false, u""_s, u""_s}));

    guide.previewOnboarding(9);
    guide.previewOnboarding(7);
    guide.dismiss();
    EXPECT_TRUE(panel.empty());
    EXPECT_EQ(settings.tab(), u"about");
}

TEST_F(TourNavigationTest, InstallingAgainCatchesUpWithAShownTourAndStepsChangedWhenGoneMoveNothing)
{
    auto navigation = std::make_unique<HighlightTourNavigation>(guide, settings);
    navigation->install();
    navigation.reset();
    guide.showOnboarding(true);
    guide.go(7);
    EXPECT_EQ(settings.tab(), u"components");

    tour.navigation.install();
    EXPECT_EQ(settings.tab(), u"general");
    guide.dismiss();
    EXPECT_EQ(settings.tab(), u"components");
}
