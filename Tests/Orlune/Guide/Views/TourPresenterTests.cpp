#include "Orlune/Guide/Tour.h"
#include "Orlune/Guide/Views/TourPresenter.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Support/UserDefaults.h"
#include "Tests/Support/Testing.h"

#include <QDir>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

using Step = HighlightTourStep;

class TourPresenterTest : public ::testing::Test {
protected:
    UserDefaults defaults{QDir::homePath() + u"/defaults.json"_s};
    SettingsModel settings;
    Tour tour{defaults, settings};
    GuideCoordinator &guide = tour.coordinator;
    TourPresenter presenter{guide, tour.navigation};
};

} // namespace

TEST_F(TourPresenterTest, CountsTheStepsThatTheMenuCanShow)
{
    guide.showOnboarding(true);
    EXPECT_EQ(presenter.counter(), u"TOUR · 1 OF 14"_s);
    EXPECT_FALSE(presenter.canGoBack());
    guide.go(Step::menuNavigation);
    EXPECT_EQ(presenter.counter(), u"TOUR · 13 OF 14"_s);
    int announced = 0;
    QObject::connect(&presenter, &TourPresenter::changed, [&] { ++announced; });
    guide.updateMenuKeepAwakeAvailability(false);
    EXPECT_EQ(presenter.counter(), u"TOUR · 11 OF 12"_s);
    EXPECT_GT(announced, 0) << "the coach redraws its counter";
    EXPECT_TRUE(presenter.canGoBack());
    guide.go(Step::welcome);
    EXPECT_EQ(presenter.counter(), u"TOUR · 1 OF 12"_s);
}

TEST_F(TourPresenterTest, TheSpotlightAndTheCoachFollowTheOpenForm)
{
    guide.showOnboarding(true);
    guide.go(Step::addScreen);
    EXPECT_EQ(presenter.targetName(), u"addScreen"_s);
    EXPECT_TRUE(presenter.showsFormButton());
    EXPECT_EQ(presenter.clickLayer(), TourPresenter::ClickLayer::openForm);
    presenter.spotlightClicked();
    EXPECT_TRUE(settings.showScreenPrompt());
    EXPECT_EQ(presenter.targetName(), u"addScreenForm"_s);
    EXPECT_FALSE(presenter.showsFormButton());
    EXPECT_EQ(presenter.clickLayer(), TourPresenter::ClickLayer::none);
    EXPECT_TRUE(presenter.coachText().startsWith(u"This is the real screen form."_s));
    presenter.primary();
    EXPECT_EQ(guide.currentTourStep(), Step::general);
    EXPECT_EQ(presenter.coachText(), Step(Step::general).explanation());

    guide.go(Step::addComponent);
    presenter.showForm();
    EXPECT_TRUE(settings.showMakeYourOwn());
    EXPECT_EQ(presenter.targetName(), u"addComponentForm"_s);
    EXPECT_TRUE(presenter.coachText().startsWith(u"This is the real creation form."_s));
}

TEST_F(TourPresenterTest, AClickInTheSpotlightDoesWhatItsStepSays)
{
    struct Case {
        Step step;
        TourPresenter::ClickLayer layer;
        Step after;
    };
    using Layer = TourPresenter::ClickLayer;
    const std::vector<Case> cases{
        {Step::welcome, Layer::advance, Step::componentCard},
        {Step::componentCard, Layer::advance, Step::componentDetail},
        {Step::componentDetail, Layer::advance, Step::inlineOption},
        {Step::inlineOption, Layer::practiceValue, Step::inlineOption},
        {Step::optionEditor, Layer::practiceValue, Step::optionEditor},
        {Step::general, Layer::none, Step::general},
        {Step::finish, Layer::none, Step::finish},
    };
    guide.showOnboarding(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(Step(c.step).rawValue().toStdString());
        guide.go(c.step);
        EXPECT_EQ(presenter.clickLayer(), c.layer);
        presenter.spotlightClicked();
        EXPECT_EQ(guide.currentTourStep(), c.after);
    }
    EXPECT_EQ(TourPresenter::clickLabel(Step::addComponent), u"Preview adding a component; no files are created"_s);
    EXPECT_EQ(TourPresenter::clickLabel(Step::componentCard), u"Open this component"_s);
}

TEST_F(TourPresenterTest, TypingIntoThePracticeValueMovesToTheEditorAndTheLastStepEndsTheTour)
{
    guide.showOnboarding(true);
    guide.go(Step::inlineOption);
    EXPECT_FALSE(presenter.practiceEditing());
    presenter.practiceEditingChanged(false);
    EXPECT_EQ(guide.currentTourStep(), Step::inlineOption) << "ending an edit does nothing";
    presenter.practiceEditingChanged(true);
    EXPECT_EQ(guide.currentTourStep(), Step::optionEditor);
    EXPECT_TRUE(presenter.practiceEditing());
    EXPECT_FALSE(presenter.primaryTakesFocus()) << "the practice editor keeps the keyboard";
    presenter.practiceEditingChanged(true);
    EXPECT_EQ(guide.currentTourStep(), Step::optionEditor);

    guide.go(Step::finish);
    presenter.primary();
    EXPECT_FALSE(guide.isPresented());
    EXPECT_EQ(guide.progress().disposition(), OnboardingDisposition::completed);
}

TEST_F(TourPresenterTest, EachMenuStepLightsItsOwnRows)
{
    guide.showOnboarding(true);
    EXPECT_TRUE(presenter.menuRows().isEmpty()) << "settings steps light no menu row";
    EXPECT_TRUE(presenter.onSettings());
    guide.go(Step::menuArm);
    EXPECT_EQ(presenter.menuRows(), QStringList{u"tour.arm"_s});
    EXPECT_TRUE(presenter.onMenu());
    EXPECT_FALSE(presenter.onSettings());
    guide.go(Step::menuDurations);
    EXPECT_EQ(presenter.menuRows(), QStringList{u"tour.duration"_s});
    guide.go(Step::menuNavigation);
    EXPECT_EQ(presenter.menuRows().size(), 4);
    guide.dismiss();
    EXPECT_TRUE(presenter.menuRows().isEmpty());
    EXPECT_FALSE(presenter.onMenu());
}
