#include "Orlune/Power/Engine/PowerCleanupRetry.h"
#include "Orlune/Power/Engine/PowerSourceReading.h"
#include "Orlune/Power/Policies/ArmPolicy.h"
#include "Orlune/Power/Policies/HomeServerPolicy.h"
#include "Orlune/Power/Policies/HomeServerRearmBudget.h"
#include "Orlune/Power/Policies/PowerAssertionPolicy.h"
#include "Platform/Power/PowerSource.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

namespace {

TEST(ArmPolicy, ADisarmOverrulesEveryOwnerUntilItReleases)
{
    ArmPolicy policy;
    EXPECT_FALSE(policy.wantsArm());
    EXPECT_FALSE(policy.shouldEndOnLidOpen());

    policy.requestAutomatic(u"a"_s);
    policy.endSession();
    policy.requestAutomatic(u"b"_s);
    policy.requestAutomatic(u"a"_s);
    EXPECT_FALSE(policy.isAutomaticOwner(u"a"_s));
    EXPECT_TRUE(policy.isAutomaticOwner(u"b"_s)) << "b asked only after the disarm";
    policy.endSession();
    EXPECT_FALSE(policy.wantsArm());
    EXPECT_TRUE(policy.automaticOwners.contains(u"a"_s));

    policy.releaseAutomatic(u"a"_s);
    policy.requestAutomatic(u"a"_s);
    EXPECT_TRUE(policy.isAutomaticOwner(u"a"_s));
    EXPECT_EQ(policy.anyAutomaticOwner(), u"a");
    policy.releaseAutomatic(u"never asked"_s);
    EXPECT_EQ(policy.automaticOwners.size(), 2);
}

TEST(ArmPolicy, TheFirstActivationDecidesTheLifetimeAndOnlyAFullEndClearsTheHold)
{
    ArmPolicy policy;
    policy.recordActivation(ArmSessionLifetime::oneClose, false);
    EXPECT_EQ(policy.sessionLifetime, std::nullopt);
    policy.recordActivation(ArmSessionLifetime::oneClose, true);
    policy.recordActivation(ArmSessionLifetime::persistent, true);
    EXPECT_TRUE(policy.shouldEndOnLidOpen());

    policy.requestManual();
    policy.endActiveSession();
    EXPECT_EQ(policy.sessionLifetime, std::nullopt);
    EXPECT_TRUE(policy.wantsArm());
    policy.endSession();
    EXPECT_FALSE(policy.manualHold);
    EXPECT_EQ(capsLockLifetime(true), ArmSessionLifetime::oneClose);
    EXPECT_EQ(capsLockLifetime(false), ArmSessionLifetime::persistent);
}

TEST(HomeServerPolicy, DisarmReasonsAreClassifiedByTheFirstListThatMatches)
{
    using enum HomeServerPolicy::DisarmClass;
    const std::pair<QString, HomeServerPolicy::DisarmClass> cases[] = {
        {u" You\n"_s, control},
        {u"you quit"_s, quit},
        {u"battery budget reached"_s, batteryBudget},
        {u"the privileged helper is being removed; quit"_s, helperRemoved},
        {u"quite"_s, quit},
        {u"cheat"_s, thermal},
        {u"the Mac got too hot"_s, thermal},
        {u"the battery reached 20%"_s, lowBattery},
        {u"Orlune quit"_s, quit},
        {u"the lid opened"_s, control},
        {u"Caps Lock turned off"_s, control},
        {u"component disabled"_s, componentDisabled},
        {u"yours"_s, unrecognized},
        {u"   "_s, unrecognized},
    };
    for (const auto &[reason, expected] : cases)
        EXPECT_EQ(HomeServerPolicy::classifyDisarm(reason), expected) << reason;
    EXPECT_FALSE(HomeServerPolicy::isSafety(control));
    EXPECT_FALSE(HomeServerPolicy::isSafety(unrecognized));
    EXPECT_TRUE(HomeServerPolicy::isSafety(quit));
    EXPECT_EQ(HomeServerPolicy::rawValue(batteryBudget), u"batteryBudget");
}

TEST(HomeServerPolicy, OnlyControlDisarmsAreIgnoredAndOnlyOnTheChargerWithHomeServerOn)
{
    const QString you = u"you"_s;
    EXPECT_TRUE(HomeServerPolicy::shouldIgnoreDisarm(true, true, you, false));
    EXPECT_FALSE(HomeServerPolicy::shouldIgnoreDisarm(true, true, you, true));
    EXPECT_FALSE(HomeServerPolicy::shouldIgnoreDisarm(false, true, you, false));
    EXPECT_FALSE(HomeServerPolicy::shouldIgnoreDisarm(true, false, you, false));
    EXPECT_FALSE(HomeServerPolicy::shouldIgnoreDisarm(true, true, u"the Mac got too hot"_s, false));
    EXPECT_FALSE(HomeServerPolicy::shouldIgnoreDisarm(true, true, u""_s, false));
    EXPECT_TRUE(HomeServerPolicy::shouldRegisterLoginItem({u"passwordAfterClose"_s}));
    EXPECT_FALSE(HomeServerPolicy::shouldRegisterLoginItem({u"finishWorkThenSleep"_s}));
}

TEST(HomeServerRearmBudget, FiveArmsAnHourInASlidingWindow)
{
    const Date now = dateSince1970(1'800'000'000);
    HomeServerRearmBudget budget({now - 10min, now - 50min, now - 20min, now - 40min, now - 30min});
    EXPECT_EQ(budget.rearms().front(), now - 50min);
    EXPECT_FALSE(budget.canRearm(now));
    EXPECT_FALSE(budget.canRearm(now + 10min)) << "exactly an hour old still counts";
    EXPECT_FALSE(budget.recordRearm(now + 10min));
    EXPECT_EQ(budget.rearms().size(), 5u);
    EXPECT_TRUE(budget.canRearm(now + 10min + 1s));
    EXPECT_TRUE(budget.recordRearm(now + 10min + 1s));
    EXPECT_EQ(budget.rearms().size(), 5u);
}

TEST(PowerCleanupRetry, TheDelayDoublesUpToAMinute)
{
    PowerCleanupRetry retry;
    std::vector<double> delays;
    for (int attempt = 0; attempt < 8; ++attempt)
        delays.push_back(retry.nextDelay().count());
    EXPECT_EQ(delays, (std::vector<double>{1, 2, 4, 8, 16, 32, 60, 60}));
    retry.reset();
    EXPECT_EQ(retry.nextDelay(), 1s);
    EXPECT_EQ(PowerResourceRelease::retainedID(7, false), 7u);
    EXPECT_EQ(PowerResourceRelease::retainedID(7, true), 0u);
}

TEST(PowerAssertionPolicy, ClosedLidTransitionsNeedProtectionFromMacOS26)
{
    EXPECT_EQ(PowerAssertionPolicy::transitionProperties(15), std::nullopt);
    const auto properties = PowerAssertionPolicy::transitionProperties(26);
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->type, u"PreventSystemSleep");
    EXPECT_EQ(properties->name, u"Orlune: protecting closed-lid power transitions");
    EXPECT_EQ(properties->level, 255);
    EXPECT_TRUE(properties->sensorActive);
}

class ListedSources final : public platform::PowerSource {
public:
    std::optional<QString> providingType() const override { return type; }
    std::optional<std::vector<std::optional<Description>>> sources() const override { return list; }

    std::optional<QString> type;
    std::optional<std::vector<std::optional<Description>>> list;
};

TEST(PowerSourceReading, TheFirstUsableInternalBatteryGivesThePercentage)
{
    using Description = platform::PowerSource::Description;
    ListedSources source;
    EXPECT_FALSE(PowerSourceReading::onBattery(source));
    EXPECT_EQ(PowerSourceReading::batteryPercent(source), std::nullopt);

    source.type = u"Battery Power"_s;
    EXPECT_TRUE(PowerSourceReading::onBattery(source));
    source.list = std::vector<std::optional<Description>>{
        std::nullopt,
        Description{u"UPS"_s, 10, 100},
        Description{u"InternalBattery"_s, 50, 0},
        Description{u"InternalBattery"_s, std::nullopt, 100},
        Description{u"InternalBattery"_s, 1, 8},
        Description{u"InternalBattery"_s, 90, 100},
    };
    EXPECT_EQ(PowerSourceReading::batteryPercent(source), 13) << "12.5 rounds away from zero";
    source.list = std::vector<std::optional<Description>>{};
    EXPECT_EQ(PowerSourceReading::batteryPercent(source), std::nullopt);
}

} // namespace

} // namespace orlune::test
