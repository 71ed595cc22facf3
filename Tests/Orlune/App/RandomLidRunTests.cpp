#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Engine/SleepHandshake.h"
#include "Orlune/Power/Lid/ClosedLidSession.h"
#include "Tests/Orlune/App/ClosedLidTest.h"

#include <random>

namespace orlune::test {

namespace {

/// Every platform call that the closed lid makes, and that a run may make fail for a while.
const QStringList failingCalls{
    u"assertion.create"_s,
    u"assertion.release"_s,
    u"lidCloseControl.enable"_s,
    u"lidCloseControl.clear"_s,
    u"brightness.read"_s,
    u"brightness.write"_s,
    u"lockScreen"_s,
    u"displays.sleep"_s,
    u"lid.read"_s,
    u"sound.play"_s,
    u"powerSource.read"_s,
};

class RandomLidRun : public ClosedLidTest {
protected:
    void act(std::mt19937 &random)
    {
        const auto pick = [&](int count) { return int(std::uniform_int_distribution(0, count - 1)(random)); };
        const QStringList owners{u"a"_s, u"b"_s, u"homeServer"_s};
        switch (pick(13)) {
        case 0:
            app->power->arm(u"url"_s, pick(2) ? ArmSessionLifetime::oneClose : ArmSessionLifetime::persistent);
            break;
        case 1:
            app->power->disarm(u"you"_s);
            break;
        case 2:
            app->power->requestAutomaticArm(owners[pick(3)], u"a component"_s);
            break;
        case 3:
            app->power->releaseAutomaticArm(owners[pick(3)], u"its work ended"_s);
            break;
        case 4:
        case 5:
            mac.change(u"lidClosed"_s, !mac.value(u"lidClosed").toBool());
            break;
        case 6:
            mac.change(u"onBattery"_s, !mac.value(u"onBattery").toBool());
            break;
        case 7:
            mac.change(u"batteryPercent"_s, 5 + pick(95));
            break;
        case 8:
            mac.change(u"thermalState"_s, pick(3) ? u"nominal"_s : u"serious"_s);
            break;
        case 9:
            mac.change(u"sleepRequest"_s, ++sleeps);
            break;
        case 10:
            mac.change(u"wakes"_s, ++wakes);
            break;
        case 11:
            switched.enabled = pick(2) ? QSet{u"homeServer"_s, u"lidCloseSound"_s} : QSet{u"lidCloseSound"_s};
            break;
        case 12:
            mac.setFault(failingCalls[pick(int(failingCalls.size()))], pick(3) ? u"fail"_s : QString());
            break;
        }
        clock.advance(Seconds(0.05 * (1 + pick(10))));
    }

    /// Once the failures are over and the retries have had their time, nothing is left behind.
    void checkAfterRetries(int event)
    {
        mac.change(u"faults"_s, QJsonObject());
        clock.advance(130s);
        if (!app->power->isArmed()) {
            EXPECT_EQ(mac.heldPowerResources(), QStringList()) << "after event " << event;
        }
        if (!mac.value(u"lidClosed").toBool()) {
            EXPECT_EQ(brightness(), 800) << "dark with the lid open, after event " << event;
            EXPECT_FALSE(app->power->closedSince()) << "after event " << event;
        }
        EXPECT_EQ(app->sleepHandshake->pendingCount(), 0u) << "after event " << event;
        EXPECT_EQ(count(u"sleep.allow"_s), sleeps) << "every sleep allowed exactly once, after event " << event;
    }

    qint64 sleeps = 0;
    qint64 wakes = 0;
};

TEST_F(RandomLidRun, TenThousandEventsLeaveNothingHeldAndNoDarkDisplay)
{
    constexpr unsigned seed = 20261229;
    std::mt19937 random(seed);
    mac.change(QByteArray(R"({"lidClosed": false, "onBattery": false, "batteryPercent": 80})"));
    launch();
    for (int event = 1; event <= 10000; ++event) {
        act(random);
        if (event % 250 == 0)
            checkAfterRetries(event);
        if (HasFailure())
            FAIL() << "seed " << seed << ", event " << event;
    }
    quit();
    EXPECT_EQ(mac.heldPowerResources(), QStringList());
    EXPECT_EQ(brightness(), 800);
}

} // namespace

} // namespace orlune::test
