#include "Orlune/Guide/GuideCoordinator.h"
#include "Orlune/Support/UserDefaults.h"
#include "Tests/Orlune/Guide/ProgressPrinting.h"
#include "Tests/Support/Testing.h"

#include <QSignalSpy>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

using Disposition = OnboardingDisposition;
using Step = HighlightTourStep;

class GuideCoordinatorTest : public ::testing::Test {
protected:
    void store(const QJsonValue &value) { defaults.set(GuideCoordinator::progressKey, value); }
    QJsonValue stored() const { return defaults.value(GuideCoordinator::progressKey); }
    std::optional<OnboardingProgress> storedProgress() const { return OnboardingProgress::fromJson(stored()); }

    /// A coordinator on the defaults as they are now, recording its callbacks.
    GuideCoordinator &make(bool persistence = true)
    {
        guide = std::make_unique<GuideCoordinator>(defaults, persistence);
        guide->setOnTourStepChange([this](Step step) { shown.push_back(step); });
        guide->setOnTourEnd([this] { ++ends; });
        return *guide;
    }

    UserDefaults defaults{test::homePath(u"prefs.json"_s)};
    std::unique_ptr<GuideCoordinator> guide;
    std::vector<Step> shown;
    int ends = 0;
};

} // namespace

TEST_F(GuideCoordinatorTest, LoadsWhatIsStoredAndCountsADamagedRecordAsShown)
{
    struct Case {
        const char *what;
        std::optional<QJsonValue> value;
        OnboardingProgress expected;
        bool fresh;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, OnboardingProgress(), true},
        {"a record", test::json(R"({"step":6,"disposition":"completed","version":2})"),
         OnboardingProgress(6, Disposition::completed), false},
        {"a step beyond the end", test::json(R"({"step":99,"disposition":"dismissed","version":2})"),
         OnboardingProgress(13, Disposition::dismissed), false},
        {"an older version, kept", test::json(R"({"step":4,"disposition":"unseen","version":1})"),
         OnboardingProgress(4, Disposition::unseen, 1), false},
        {"an unknown disposition", test::json(R"({"step":3,"disposition":"paused","version":2})"),
         OnboardingProgress(0, Disposition::dismissed), false},
        {"a string instead of a record", QJsonValue(u"{\"step\":3}"_s), OnboardingProgress(0, Disposition::dismissed),
         false},
        {"a number", QJsonValue(3), OnboardingProgress(0, Disposition::dismissed), false},
    };
    for (const Case &c : cases) {
        if (c.value)
            store(*c.value);
        else
            defaults.remove(GuideCoordinator::progressKey);
        const GuideCoordinator &loaded = make();
        EXPECT_EQ(loaded.progress(), c.expected) << c.what;
        EXPECT_EQ(loaded.freshInstallation(), c.fresh) << c.what;
        EXPECT_EQ(loaded.hadRecord(), !c.fresh) << c.what;
        EXPECT_FALSE(loaded.isPresented()) << c.what;
        // Loading never rewrites a record, however bad.
        EXPECT_EQ(defaults.contains(GuideCoordinator::progressKey), c.value.has_value()) << c.what;
    }
}

TEST_F(GuideCoordinatorTest, TheGettingStartedTitleFollowsTheDisposition)
{
    GuideCoordinator &tour = make();
    EXPECT_EQ(tour.gettingStartedActionTitle(), u"Start tour");
    EXPECT_FALSE(tour.canResume());
    tour.showOnboarding(true);
    tour.dismiss();
    EXPECT_EQ(tour.gettingStartedActionTitle(), u"Resume");
    EXPECT_TRUE(tour.canResume());
    tour.showOnboarding(false);
    tour.completeOnboarding();
    EXPECT_EQ(tour.gettingStartedActionTitle(), u"Replay");
    EXPECT_FALSE(tour.canResume());
    EXPECT_EQ(storedProgress(), OnboardingProgress(13, Disposition::completed));
    // Shown again without a restart and left, a finished tour stays finished; Replay restarts it.
    tour.showOnboarding(false);
    tour.dismiss();
    EXPECT_EQ(storedProgress(), OnboardingProgress(13, Disposition::completed));
    tour.showOnboarding(true);
    EXPECT_EQ(storedProgress(), OnboardingProgress(0, Disposition::dismissed));
}

TEST_F(GuideCoordinatorTest, AShowingTourIsStoredAsLeftAndResumesWhereItWas)
{
    store(OnboardingProgress(6, Disposition::dismissed).toJson());
    GuideCoordinator &tour = make();
    QSignalSpy generations(&tour, &GuideCoordinator::generationChanged);
    tour.showOnboarding(false);
    EXPECT_TRUE(tour.isPresented());
    EXPECT_EQ(tour.currentTourStep(), Step::addScreen);
    EXPECT_EQ(tour.generation(), 1);
    EXPECT_EQ(generations.count(), 1);
    EXPECT_EQ(shown, std::vector<Step>{Step::addScreen});

    tour.next();
    // A crash here leaves a record to resume, at the step reached.
    EXPECT_EQ(storedProgress(), OnboardingProgress(7, Disposition::dismissed));
    tour.showOnboarding(true);
    EXPECT_EQ(tour.currentTourStep(), Step::welcome);
    EXPECT_EQ(tour.generation(), 2);
    EXPECT_EQ(storedProgress(), OnboardingProgress(0, Disposition::dismissed));

    // A record of another version starts over, and is rewritten in the current one.
    store(OnboardingProgress(9, Disposition::dismissed, 1).toJson());
    make().showOnboarding(false);
    EXPECT_EQ(storedProgress(), OnboardingProgress(0, Disposition::dismissed));
}

TEST_F(GuideCoordinatorTest, LeavingKeepsThePlaceAndAsksForFocusOnGettingStarted)
{
    GuideCoordinator &tour = make();
    QSignalSpy focus(&tour, &GuideCoordinator::returnFocusRequested);
    // Leaving a tour that is not shown changes nothing and calls nothing.
    tour.dismiss();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(focus.count(), 0);
    EXPECT_FALSE(defaults.contains(GuideCoordinator::progressKey));

    tour.showOnboarding(false);
    tour.go(3);
    tour.setDemoMinutes(135);
    tour.setCreationPreviewOpened(true);
    tour.dismiss();
    EXPECT_FALSE(tour.isPresented());
    EXPECT_EQ(storedProgress(), OnboardingProgress(3, Disposition::dismissed));
    EXPECT_EQ(tour.returnFocusID(), u"gettingStarted"_s);
    EXPECT_EQ(tour.returnFocusSerial(), 1);
    EXPECT_EQ(focus.count(), 1);
    EXPECT_FALSE(tour.creationPreviewOpened());
    EXPECT_EQ(ends, 1);
    // The practice value goes back at the next presentation, and never reached the defaults.
    tour.showOnboarding(false);
    EXPECT_EQ(tour.demoMinutes(), 60);
    EXPECT_EQ(defaults.keys(), QStringList{GuideCoordinator::progressKey});

    // Back on the first step leaves the tour.
    tour.go(0);
    tour.back();
    EXPECT_FALSE(tour.isPresented());
    EXPECT_EQ(tour.returnFocusSerial(), 2);
    EXPECT_EQ(ends, 2);

    // Finishing asks for no focus.
    tour.showOnboarding(false);
    tour.completeOnboarding();
    EXPECT_EQ(tour.returnFocusSerial(), 2);
    EXPECT_EQ(ends, 3);
}

TEST_F(GuideCoordinatorTest, WithoutKeepAwakeInTheMenuTheTourSkipsItsTwoSteps)
{
    GuideCoordinator &tour = make();
    tour.showOnboarding(false);
    EXPECT_EQ(tour.displayedStepCount(), 14);
    tour.go(11);
    // The menu reports it lacks the item while the tour is on its submenu: on to the next available step.
    tour.updateMenuKeepAwakeAvailability(false);
    EXPECT_EQ(tour.currentTourStep(), Step::menuNavigation);
    EXPECT_EQ(storedProgress()->step(), 12);
    EXPECT_EQ(tour.displayedStep(), 11);
    EXPECT_EQ(tour.displayedStepCount(), 12);

    tour.previous();
    EXPECT_EQ(tour.currentTourStep(), Step::menuArm);
    tour.next();
    EXPECT_EQ(tour.currentTourStep(), Step::menuNavigation);
    tour.go(10);
    EXPECT_EQ(tour.currentTourStep(), Step::menuNavigation);
    tour.go(0);
    EXPECT_EQ(tour.displayedStep(), 1);
    tour.previous();
    EXPECT_EQ(tour.currentTourStep(), Step::welcome);

    tour.updateMenuKeepAwakeAvailability(true);
    tour.go(9);
    tour.next();
    EXPECT_EQ(tour.currentTourStep(), Step::menuKeepAwake);
    EXPECT_EQ(tour.displayedStep(), 11);

    // Not shown, the report changes the flag alone.
    tour.dismiss();
    tour.updateMenuKeepAwakeAvailability(false);
    EXPECT_EQ(tour.progress().step(), 10);
    EXPECT_EQ(tour.displayedStep(), 12);
    EXPECT_EQ(tour.menuKeepAwakeAvailable(), false);
}

TEST_F(GuideCoordinatorTest, NeitherAPreviewNorACoordinatorWithoutPersistenceWrites)
{
    const QJsonValue record = test::json(R"({"step":2,"disposition":"dismissed","version":2})");
    store(record);
    GuideCoordinator &quiet = make(false);
    EXPECT_EQ(quiet.progress().step(), 2);
    quiet.showOnboarding(true);
    quiet.next();
    quiet.updateMenuKeepAwakeAvailability(false);
    quiet.completeOnboarding();
    quiet.classifyExistingInstallation(true);
    EXPECT_EQ(stored(), record);

    GuideCoordinator &preview = make();
    preview.updateMenuKeepAwakeAvailability(false);
    preview.previewOnboarding(10);
    EXPECT_TRUE(preview.isPresented());
    EXPECT_TRUE(preview.isPreviewing());
    EXPECT_EQ(preview.currentTourStep(), Step::menuNavigation);
    preview.next();
    preview.dismiss();
    EXPECT_EQ(stored(), record);

    preview.configurePreview(std::nullopt, true);
    EXPECT_TRUE(preview.previewReduceMotion());
    // A real presentation ends the preview, and saves again.
    preview.showOnboarding(false);
    EXPECT_FALSE(preview.previewReduceMotion());
    EXPECT_FALSE(preview.isPreviewing());
    EXPECT_EQ(storedProgress(), OnboardingProgress(13, Disposition::dismissed));
}

TEST_F(GuideCoordinatorTest, AFreshInstallationOpensTheTourOncePerRunAndOnce)
{
    GuideCoordinator &first = make();
    first.classifyExistingInstallation(false);
    EXPECT_TRUE(first.freshInstallation());
    EXPECT_FALSE(first.presentAutomatically(true, true, false));
    EXPECT_FALSE(first.presentAutomatically(true, false, true));
    EXPECT_FALSE(first.isPresented());
    // Missed at launch, it opens at the first click on the status item.
    EXPECT_TRUE(first.presentOnFirstMenuInteraction());
    EXPECT_TRUE(first.isPresented());
    first.dismiss();
    EXPECT_FALSE(first.presentOnFirstMenuInteraction());
    EXPECT_FALSE(first.presentAutomatically(true, false, false));

    // The next launch finds the record it left.
    GuideCoordinator &second = make();
    second.classifyExistingInstallation(true);
    EXPECT_EQ(second.progress().disposition(), Disposition::dismissed);
    EXPECT_FALSE(second.presentAutomatically(true, false, false));
    EXPECT_FALSE(second.presentOnFirstMenuInteraction());
}

TEST_F(GuideCoordinatorTest, AnInstallationFromBeforeTheTourNeverOpensItByItself)
{
    GuideCoordinator &tour = make();
    tour.classifyExistingInstallation(true);
    EXPECT_EQ(storedProgress(), OnboardingProgress(0, Disposition::existingUser));
    EXPECT_FALSE(tour.freshInstallation());
    EXPECT_FALSE(tour.presentAutomatically(false, false, false));
    EXPECT_FALSE(tour.presentOnFirstMenuInteraction());
    EXPECT_EQ(tour.gettingStartedActionTitle(), u"Start tour");
    // The user can still start it.
    tour.showOnboarding(true);
    EXPECT_EQ(storedProgress(), OnboardingProgress(0, Disposition::dismissed));

    // A manual presentation counts for the run too.
    defaults.remove(GuideCoordinator::progressKey);
    GuideCoordinator &manual = make();
    manual.classifyExistingInstallation(false);
    manual.showOnboarding(false);
    manual.dismiss();
    manual.classifyExistingInstallation(false);
    EXPECT_FALSE(manual.presentAutomatically(true, false, false));
}

TEST_F(GuideCoordinatorTest, CallbacksThatReenterRunAfterTheOneThatCalledThem)
{
    GuideCoordinator &tour = make();
    std::vector<QString> calls;
    // Like the navigation, whose moves can end the tour or move it on.
    tour.setOnTourStepChange([&](Step step) {
        calls.push_back(u"show "_s + step.rawValue());
        if (step == Step::componentCard)
            tour.next();
        if (step == Step::inlineOption)
            tour.dismiss();
        // Installing new callbacks from inside one leaves the running one intact.
        if (step == Step::componentDetail)
            tour.setOnTourEnd([&] { calls.push_back(u"new end"_s); });
        calls.push_back(u"shown "_s + step.rawValue());
    });
    tour.setOnTourEnd([&] { calls.push_back(u"end"_s); });
    tour.showOnboarding(false);
    tour.go(1);
    tour.next();
    EXPECT_EQ(calls,
              (std::vector<QString>{u"show welcome"_s, u"shown welcome"_s, u"show componentCard"_s,
                                    u"shown componentCard"_s, u"show componentDetail"_s, u"shown componentDetail"_s,
                                    u"show inlineOption"_s, u"shown inlineOption"_s, u"new end"_s}));
    EXPECT_FALSE(tour.isPresented());
    EXPECT_EQ(tour.progress(), OnboardingProgress(3, Disposition::dismissed));
}
