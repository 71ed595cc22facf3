#include "Orlune/App/AppDelegate.h"
#include "Orlune/Guide/Tour.h"
#include "Orlune/Panel/MenuBarController.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Platform/Simulated/SimulatedMachine.h"
#include "Tests/Orlune/Guide/ProgressPrinting.h"
#include "Tests/Support/App/ApplicationTest.h"

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

/// The whole application with its interface, launched as a user or the desktop would.
class GuideLaunchTest : public test::ApplicationTest {
protected:
    void launchWith(const QStringList &arguments)
    {
        delegate.reset();
        app.reset();
        machine = platform::makeSimulatedMachine(mac, clock);
        app = std::make_unique<Application>(*machine, clock, defaults);
        delegate = std::make_unique<AppDelegate>(*app);
        delegate->launch(arguments);
        clock.settle();
    }
    /// Lets the moment pass at which the tour may open by itself.
    void waitForTheTour() { clock.advance(700ms); }

    GuideCoordinator &guide() const { return app->tour->coordinator; }
    /// The record as the file holds it, not as this run remembers it.
    std::optional<OnboardingProgress> savedRecord() const
    {
        const QJsonObject file = test::json(test::readFile(UserDefaults::standardPath()));
        return OnboardingProgress::fromJson(file.value(GuideCoordinator::progressKey));
    }
};

} // namespace

TEST_F(GuideLaunchTest, AFreshHomeOpensTheTourOnceAndNotAgain)
{
    launchWith({u"Orlune"_s});
    EXPECT_FALSE(guide().isPresented());
    waitForTheTour();
    ASSERT_TRUE(guide().isPresented());
    EXPECT_EQ(app->settings->tab(), u"components");
    EXPECT_TRUE(app->settings->panelPresented());
    // Stored as left at once, so that not even a crash brings it back by itself.
    EXPECT_EQ(savedRecord(), OnboardingProgress(0, OnboardingDisposition::dismissed));

    for (int step = 0; step < HighlightTourStep::lastIndex; ++step)
        guide().next();
    guide().completeOnboarding();
    EXPECT_EQ(savedRecord(), OnboardingProgress(13, OnboardingDisposition::completed));
    quit();

    launchWith({u"Orlune"_s});
    waitForTheTour();
    EXPECT_FALSE(guide().isPresented());
    EXPECT_FALSE(guide().presentOnFirstMenuInteraction());
    EXPECT_EQ(guide().gettingStartedActionTitle(), u"Replay");
}

TEST_F(GuideLaunchTest, ALaunchAtLoginLeavesTheTourToTheFirstClickAndTheNextLaunchToNobody)
{
    launchWith({u"Orlune"_s, u"--login"_s});
    waitForTheTour();
    EXPECT_FALSE(guide().isPresented());
    EXPECT_EQ(guide().progress().disposition(), OnboardingDisposition::unseen);
    // The first click on the status item shows the tour in the panel, not the menu; the next one the menu.
    FluidOpen &panel = delegate->menuBar()->panel();
    delegate->menuBar()->togglePanel();
    EXPECT_TRUE(guide().isPresented());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.route(), u"settings");
    EXPECT_EQ(app->settings->tab(), u"components");
    panel.dismiss();
    EXPECT_FALSE(guide().isPresented());
    delegate->menuBar()->togglePanel();
    EXPECT_FALSE(guide().isPresented());
    EXPECT_EQ(panel.route(), u"menu");
    quit();

    // Missed in the first run, a fresh record is an existing user's at the next, for the log exists.
    defaults.remove(GuideCoordinator::progressKey);
    launchWith({u"Orlune"_s});
    waitForTheTour();
    EXPECT_FALSE(guide().isPresented());
    EXPECT_EQ(savedRecord(), OnboardingProgress(0, OnboardingDisposition::existingUser));
    delegate->openFirstRunGuideForMenuInteraction();
    EXPECT_FALSE(guide().isPresented());
}

TEST_F(GuideLaunchTest, ACommandOrALateMomentKeepsTheTourFromOpeningByItself)
{
    launchWith({u"Orlune"_s});
    delegate->handle({u"orlune://settings?tab=about"_s});
    waitForTheTour();
    EXPECT_FALSE(guide().isPresented());
    EXPECT_EQ(app->settings->tab(), u"about");
    // A fresh installation still gets it at the first click of the run.
    delegate->openFirstRunGuideForMenuInteraction();
    EXPECT_TRUE(guide().isPresented());
    // And opening the settings from the menu or by a command leaves it, keeping its place.
    guide().next();
    delegate->openSettingsWindow(u"general"_s);
    EXPECT_FALSE(guide().isPresented());
    EXPECT_EQ(savedRecord(), OnboardingProgress(1, OnboardingDisposition::dismissed));
}

TEST_F(GuideLaunchTest, AnActivationWithinThreeSecondsTriesAgainAndALaterOneNever)
{
    // A sheet up at the first attempt keeps the tour back; the next activation, still early, opens it.
    launchWith({u"Orlune"_s});
    app->settings->setShowMakeYourOwn(true);
    waitForTheTour();
    EXPECT_FALSE(guide().isPresented());
    app->settings->setShowMakeYourOwn(false);
    delegate->presentFirstRunGuideIfAppropriate();
    EXPECT_TRUE(guide().isPresented());
}

TEST_F(GuideLaunchTest, AnActivationAfterThreeSecondsOpensNothing)
{
    launchWith({u"Orlune"_s});
    app->settings->setShowMakeYourOwn(true);
    waitForTheTour();
    app->settings->setShowMakeYourOwn(false);
    clock.advance(2400ms);
    delegate->presentFirstRunGuideIfAppropriate();
    EXPECT_FALSE(guide().isPresented());
    EXPECT_EQ(guide().progress().disposition(), OnboardingDisposition::unseen);
}

TEST_F(GuideLaunchTest, WithoutAStatusAreaLaunchingOrluneAgainStandsForTheFirstClick)
{
    launchWith({u"Orlune"_s, u"--background"_s});
    delegate->handle({});
    waitForTheTour();
    EXPECT_FALSE(guide().isPresented());
    ASSERT_FALSE(delegate->menuBar()->hasStatusItem());
    delegate->handle({});
    EXPECT_TRUE(guide().isPresented());
    EXPECT_EQ(delegate->menuBar()->panel().route(), u"settings");
}
