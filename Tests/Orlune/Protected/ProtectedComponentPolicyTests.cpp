#include "Orlune/Protected/ProtectedComponentPolicy.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

namespace {

using namespace ProtectedComponentPolicy;

QStringList ids(const QList<Step> &steps)
{
    QStringList list;
    for (const Step &step : steps)
        list.append(step.componentID);
    return list;
}

} // namespace

TEST(ProtectedComponentPolicyTest, SessionPlanHoldsOnlyWhatIsEnabledPendingAndAllowed)
{
    const QSet<QString> all{u"lowPowerWhileClosed"_s, u"fanBoost"_s, u"passwordAfterClose"_s, u"homeServer"_s};
    struct Case {
        QSet<QString> applied;
        bool onBattery;
        bool externalDisplay;
        QStringList expected;
    };
    const Case cases[] = {
        {{}, true, false, {u"lowPowerWhileClosed"_s, u"fanBoost"_s, u"passwordAfterClose"_s}},
        {{}, false, false, {u"fanBoost"_s, u"passwordAfterClose"_s}},
        {{}, true, true, {u"lowPowerWhileClosed"_s, u"fanBoost"_s}},
        {{u"fanBoost"_s, u"lowPowerWhileClosed"_s}, true, false, {u"passwordAfterClose"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(pendingSessionPlan(all, c.applied, c.onBattery, c.externalDisplay)), c.expected);
    EXPECT_TRUE(pendingSessionPlan({u"homeServer"_s}, {}, true, false).isEmpty());
}

TEST(ProtectedComponentPolicyTest, PersistentPlanAndScopesCoverTheSixComponents)
{
    const QSet<QString> enabled{u"homeServer"_s, u"sleepMeansSleep"_s, u"stayOffWhenOpened"_s, u"fanBoost"_s};
    EXPECT_EQ(ids(persistentPlan(enabled)),
              (QStringList{u"sleepMeansSleep"_s, u"stayOffWhenOpened"_s, u"homeServer"_s}));
    EXPECT_EQ(sessionScoped().size(), 3);
    EXPECT_EQ(persistent().size(), 3);
    EXPECT_FALSE(isProtected(u"sleepUntilReset"_s));
    EXPECT_EQ(operation(step(u"passwordAfterClose"_s)->action), HelperOperation::touchIDUnlock);
    EXPECT_EQ(operation(step(u"stayOffWhenOpened"_s)->action), HelperOperation::bootOnLidOpen);
}

TEST(ProtectedComponentPolicyTest, FansAreBoostedWhileBusyAndAutomaticAtRest)
{
    EXPECT_EQ(fanRequest(true, std::nullopt, 100), 100);
    EXPECT_EQ(fanRequest(true, 100, 100), std::nullopt);
    EXPECT_EQ(fanRequest(true, 100, 70), 70);
    EXPECT_EQ(fanRequest(true, std::nullopt, 10), 30); // the helper takes nothing below 30
    EXPECT_EQ(fanRequest(false, 100, 100), 0);
    EXPECT_EQ(fanRequest(false, std::nullopt, 100), std::nullopt); // never boosted: nothing to hand back
    EXPECT_EQ(fanRequest(false, 0, 100), std::nullopt);
    EXPECT_TRUE(processorBusy(400, 8));
    EXPECT_FALSE(processorBusy(399, 8));
    EXPECT_TRUE(processorBusy(50, 0)); // a core count that cannot be read counts as one
}

} // namespace orlune::test
