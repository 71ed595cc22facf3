#include "Orlune/Guide/GuideLaunchContext.h"
#include "Orlune/Guide/HighlightTourStep.h"
#include "Orlune/Guide/OnboardingLaunchPolicy.h"
#include "Orlune/Guide/OnboardingProgress.h"
#include "Orlune/Support/UserDefaults.h"
#include "Tests/Orlune/Guide/ProgressPrinting.h"
#include "Tests/Support/Testing.h"

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

using Disposition = OnboardingDisposition;

} // namespace

TEST(OnboardingProgress, DecodesStrictlyAndClampsTheStep)
{
    struct Case {
        const char *json;
        std::optional<OnboardingProgress> expected;
    };
    const Case cases[] = {
        {R"({"step":3,"disposition":"dismissed","version":2})", OnboardingProgress(3, Disposition::dismissed)},
        {R"({"step":99,"disposition":"dismissed","version":2})", OnboardingProgress(13, Disposition::dismissed)},
        {R"({"step":-4,"disposition":"completed","version":2})", OnboardingProgress(0, Disposition::completed)},
        {R"({"step":0,"disposition":"existingUser","version":1,"extra":true})",
         OnboardingProgress(0, Disposition::existingUser, 1)},
        {R"({"step":5.0,"disposition":"unseen","version":7})", OnboardingProgress(5, Disposition::unseen, 7)},
        // A missing key, a value of another type or an unknown disposition refuses the whole record.
        {R"({"disposition":"dismissed","version":2})", std::nullopt},
        {R"({"step":3,"version":2})", std::nullopt},
        {R"({"step":3,"disposition":"dismissed"})", std::nullopt},
        {R"({"step":"3","disposition":"dismissed","version":2})", std::nullopt},
        {R"({"step":3.5,"disposition":"dismissed","version":2})", std::nullopt},
        {R"({"step":3,"disposition":"paused","version":2})", std::nullopt},
        {R"({"step":3,"disposition":"Dismissed","version":2})", std::nullopt},
        {R"({"step":3,"disposition":"dismissed","version":"2"})", std::nullopt},
        {R"({"step":null,"disposition":"dismissed","version":2})", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OnboardingProgress::fromJson(test::json(c.json)), c.expected) << c.json;
    EXPECT_FALSE(OnboardingProgress::fromJson(QJsonValue(u"{\"step\":3}"_s)));
    EXPECT_FALSE(OnboardingProgress::fromJson(QJsonArray{3, u"dismissed"_s, 2}));
}

TEST(OnboardingProgress, EveryWayOfSettingTheStepStaysWithinTheTour)
{
    OnboardingProgress progress(-1);
    EXPECT_EQ(progress.step(), 0);
    progress.back();
    EXPECT_EQ(progress.step(), 0);
    progress.go(12);
    progress.next();
    progress.next();
    EXPECT_EQ(progress.step(), 13);
    progress.go(std::numeric_limits<qint64>::max());
    EXPECT_EQ(progress.step(), 13);
    progress.go(6);
    progress.dismiss();
    EXPECT_EQ(progress, OnboardingProgress(6, Disposition::dismissed));
    progress.complete();
    EXPECT_EQ(progress, OnboardingProgress(13, Disposition::completed));

    const OnboardingProgress saved(4, Disposition::existingUser);
    EXPECT_EQ(saved.toJson(), test::json(R"({"step":4,"disposition":"existingUser","version":2})"));
    EXPECT_EQ(OnboardingProgress::fromJson(saved.toJson()), saved);
}

TEST(HighlightTourStep, TheFourteenStepsInOrder)
{
    const auto &steps = HighlightTourStep::allCases();
    ASSERT_EQ(steps.size(), 14U);
    for (int index = 0; index < 14; ++index) {
        const HighlightTourStep step = steps[size_t(index)];
        EXPECT_EQ(step.index(), index);
        EXPECT_EQ(HighlightTourStep::fromRawValue(step.rawValue()), step);
        EXPECT_FALSE(step.title().isEmpty());
        EXPECT_FALSE(step.explanation().isEmpty());
        // The settings overlay needs a target; the menu highlights its own rows.
        EXPECT_EQ(step.target().has_value(), !step.isMenu()) << step.rawValue();
    }
    EXPECT_EQ(HighlightTourStep::fromRawValue(u"finish"), HighlightTourStep::finish);
    for (const QString &raw : {u"Finish"_s, u""_s, u"menu"_s})
        EXPECT_FALSE(HighlightTourStep::fromRawValue(raw)) << raw;
    EXPECT_FALSE(HighlightTourStep(HighlightTourStep::general).isMenu());
    EXPECT_TRUE(HighlightTourStep(HighlightTourStep::menuOverview).isMenu());
    EXPECT_TRUE(HighlightTourStep(HighlightTourStep::menuNavigation).isMenu());
    EXPECT_FALSE(HighlightTourStep(HighlightTourStep::finish).isMenu());
    EXPECT_EQ(HighlightTourStep(HighlightTourStep::finish).target(), u"general"_s);
    EXPECT_EQ(HighlightTourStep(HighlightTourStep::general).target(), u"general"_s);

    QStringList special;
    for (const HighlightTourStep step : steps) {
        if (step.nextTitle() != u"Next")
            special.append(step.rawValue() + u": "_s + step.nextTitle());
    }
    EXPECT_EQ(special,
              (QStringList{u"componentCard: Open this component"_s, u"inlineOption: Try the editor"_s,
                           u"general: Show the menu"_s, u"finish: Finish tour"_s}));
    EXPECT_EQ(HighlightTourStep::at(-3), HighlightTourStep::welcome);
    EXPECT_EQ(HighlightTourStep::at(40), HighlightTourStep::finish);
}

TEST(GuideLaunch, ALaunchIsInTheForegroundUnlessItComesAtLoginOrInTheBackground)
{
    struct Case {
        QStringList arguments;
        bool foreground;
    };
    const Case cases[] = {
        {{u"Orlune"_s}, true},
        {{u"Orlune"_s, u"orlune://settings"_s}, true},
        {{u"Orlune"_s, u"--login"_s}, false},
        {{u"Orlune"_s, u"--background"_s}, false},
        {{u"Orlune"_s, u"orlune://arm"_s, u"--background"_s}, false},
        // Only the whole argument counts.
        {{u"Orlune"_s, u"--login=yes"_s}, true},
        {{u"Orlune"_s, u"--LOGIN"_s}, true},
        {{u"Orlune"_s, u"--backgrounds"_s}, true},
    };
    for (const Case &c : cases) {
        const GuideLaunchContext context = GuideLaunchContext::fromArguments(c.arguments);
        EXPECT_EQ(context.foregroundOpen, c.foreground) << c.arguments.join(u' ');
        EXPECT_EQ(context.loginOrBackground, !c.foreground) << c.arguments.join(u' ');
    }
}

TEST(GuideLaunch, AnInstallationExistsWithItsLogOrAKeyOfItsOwn)
{
    UserDefaults defaults(test::homePath(u"prefs.json"_s));
    EXPECT_FALSE(GuideLaunchContext::hasExistingInstallation(defaults.keys(), false));
    EXPECT_TRUE(GuideLaunchContext::hasExistingInstallation(defaults.keys(), true));
    // The tour's own record, and what a desktop or framework writes for any application, do not count.
    defaults.set(u"gettingStarted.progress.v1"_s, OnboardingProgress().toJson());
    defaults.set(u"NSWindowFrame"_s, u"0 0 10 10"_s);
    defaults.set(u"AppleLanguages"_s, QJsonArray{u"en"_s});
    EXPECT_FALSE(GuideLaunchContext::hasExistingInstallation(defaults.keys(), false));
    defaults.set(u"appearance"_s, u"dark"_s);
    EXPECT_TRUE(GuideLaunchContext::hasExistingInstallation(defaults.keys(), false));
}

TEST(GuideLaunch, TheTourOpensByItselfOnlyForANewUserLookingAtOrlune)
{
    const OnboardingProgress fresh;
    EXPECT_TRUE(OnboardingLaunchPolicy::shouldAutoPresent(true, false, false, false, fresh));
    // The step plays no part.
    EXPECT_TRUE(OnboardingLaunchPolicy::shouldAutoPresent(true, false, false, false, OnboardingProgress(7)));
    struct Case {
        const char *what;
        bool isNewUser, isLoginLaunch, receivedCommand, hasPresented;
        OnboardingProgress progress;
    };
    const Case refused[] = {
        {"existing installation", false, false, false, false, fresh},
        {"login launch", true, true, false, false, fresh},
        {"url command", true, false, true, false, fresh},
        {"already presented this run", true, false, false, true, fresh},
        {"shown before", true, false, false, false, OnboardingProgress(0, Disposition::dismissed)},
        {"completed", true, false, false, false, OnboardingProgress(13, Disposition::completed)},
        {"existing user", true, false, false, false, OnboardingProgress(0, Disposition::existingUser)},
        {"older record", true, false, false, false, OnboardingProgress(0, Disposition::unseen, 1)},
    };
    for (const Case &c : refused) {
        EXPECT_FALSE(OnboardingLaunchPolicy::shouldAutoPresent(c.isNewUser, c.isLoginLaunch, c.receivedCommand,
                                                               c.hasPresented, c.progress))
            << c.what;
    }
}
