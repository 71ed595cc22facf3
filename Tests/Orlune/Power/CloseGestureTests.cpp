#include "Orlune/Power/Lid/LidAngleSensor.h"
#include "Orlune/Power/Policies/CloseGesturePolicy.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

namespace {

using Kind = CloseGestureDecision::Kind;

/// Feeds angles at a steady pace and gives the decision of each.
std::vector<CloseGestureDecision> feed(CloseGesturePolicy &policy, const std::vector<double> &angles, double start,
                                       double every, bool watching = true)
{
    std::vector<CloseGestureDecision> decisions;
    for (std::size_t index = 0; index < angles.size(); ++index) {
        CloseGestureSample sample;
        sample.angle = angles[index];
        sample.timestamp = start + double(index) * every;
        sample.shaped = CloseGesturePolicy::closedFraction(sample.angle);
        sample.watching = watching;
        decisions.push_back(policy.push(sample));
    }
    return decisions;
}

std::vector<double> falling(double from, double to, int steps)
{
    std::vector<double> angles;
    for (int step = 0; step <= steps; ++step)
        angles.push_back(from + (to - from) * step / steps);
    return angles;
}

TEST(CloseGesture, AFallOfTwentyDegreesWithinTheWindowEngagesAtTheFirstSampleThatReachesIt)
{
    CloseGesturePolicy policy;
    const auto decisions = feed(policy, falling(110, 88, 20), 100, 0.05);
    const auto engaged = std::ranges::find(decisions, Kind::armed, &CloseGestureDecision::kind);
    ASSERT_NE(engaged, decisions.end());
    EXPECT_EQ(engaged - decisions.begin(), 19) << "110 - 19 * 1.1 = 89.1 is the first angle of 90 or less";
    EXPECT_EQ(*engaged, CloseGestureDecision::armed(0));
    EXPECT_TRUE(policy.engaged);

    // Spread over 2 s the same fall never engages: the baseline is taken anew after 1.5 s.
    CloseGesturePolicy slow;
    const auto slowDecisions = feed(slow, falling(110, 88, 40), 100, 0.05);
    EXPECT_EQ(std::ranges::count(slowDecisions, Kind::armed, &CloseGestureDecision::kind), 0);

    // While something else holds the Mac awake, tilting never engages.
    CloseGesturePolicy armed;
    const auto armedDecisions = feed(armed, falling(110, 60, 20), 100, 0.05, false);
    EXPECT_EQ(std::ranges::count(armedDecisions, Kind::armed, &CloseGestureDecision::kind), 0);
}

TEST(CloseGesture, SamplesTooFarApartOrTooCloseTogetherDoNotCount)
{
    CloseGesturePolicy policy;
    feed(policy, {120}, 10, 0);
    // A 0.3 s gap takes the baseline anew, at 100.
    feed(policy, {100}, 10.3, 0);
    EXPECT_EQ(policy.baseline, 100);
    // 3 ms after the last one: ignored, and the time is not advanced.
    feed(policy, {70}, 10.303, 0);
    EXPECT_EQ(policy.lastTimestamp, 10.3);
    // The same time again: ignored.
    EXPECT_EQ(feed(policy, {60}, 10.3, 0).front(), CloseGestureDecision());
    EXPECT_FALSE(policy.engaged);
    EXPECT_EQ(feed(policy, {79}, 10.35, 0).front(), CloseGestureDecision::armed(0));
}

TEST(CloseGesture, RaisingTheLidFifteenDegreesAboveItsLowestPointVoids)
{
    CloseGesturePolicy policy;
    feed(policy, {95, 70}, 0, 0.05);
    ASSERT_TRUE(policy.engaged);
    const auto decisions = feed(policy, {55, 40, 47, 54}, 0.1, 0.05);
    EXPECT_EQ(decisions.back().kind, Kind::armed) << "14 degrees up";
    EXPECT_EQ(policy.reverseTravel, 14);
    EXPECT_GT(decisions[1].progress, decisions[0].progress);
    EXPECT_EQ(feed(policy, {55}, 0.3, 0).front().kind, Kind::voided);
    EXPECT_FALSE(policy.engaged);
    EXPECT_EQ(policy.baseline, 55);
}

TEST(CloseGesture, ClosedFractionAndChimeAngles)
{
    EXPECT_EQ(CloseGesturePolicy::closedFraction(180), 0);
    EXPECT_EQ(CloseGesturePolicy::closedFraction(200), 0);
    EXPECT_EQ(CloseGesturePolicy::closedFraction(0), 1);
    EXPECT_EQ(CloseGesturePolicy::closedFraction(90), 0.5);
    EXPECT_EQ(CloseGesturePolicy::closedFraction(std::nan("")), 0);
    EXPECT_TRUE(CloseChimePolicy::crossedNearClose(31, 30, false));
    EXPECT_FALSE(CloseChimePolicy::crossedNearClose(31, 30, true));
    EXPECT_FALSE(CloseChimePolicy::crossedNearClose(30, 29, false));
    EXPECT_TRUE(CloseChimePolicy::isClearlyOpen(45));
    EXPECT_FALSE(CloseChimePolicy::isClearlyOpen(44.9));
}

TEST(HingeReport, OnlyWholeAngleReportsGiveAnAngle)
{
    using Report = platform::HingeSensor::Report;
    EXPECT_EQ(LidAngleSensor::angle(Report{0, 1, QByteArray::fromHex("015a00")}), 90);
    EXPECT_EQ(LidAngleSensor::angle(Report{0, 1, QByteArray::fromHex("01ffff")}), 65535) << "out of range later";
    EXPECT_EQ(LidAngleSensor::angle(Report{0, 1, QByteArray::fromHex("01b4000102")}), 180);
    EXPECT_EQ(LidAngleSensor::angle(Report{0, 2, QByteArray::fromHex("015a00")}), std::nullopt);
    EXPECT_EQ(LidAngleSensor::angle(Report{0, 1, QByteArray::fromHex("015a")}), std::nullopt);
    EXPECT_EQ(LidAngleSensor::angle(Report{-1, 1, QByteArray::fromHex("015a00")}), std::nullopt);
}

} // namespace

} // namespace orlune::test
