#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Engine/PowerSessionListener.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Simulated/SimulatedMachine.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <random>

namespace orlune::test {

namespace {

class RecordingListener final : public PowerSessionListener {
public:
    bool isEnabled(const QString &componentID) const override { return enabled.contains(componentID); }
    void sessionDidStart() override { ++starts; }
    void sessionDidEnd() override { ++ends; }
    QCoro::Task<> prepareForSystemSleep() override { co_return; }

    QSet<QString> enabled;
    int starts = 0;
    int ends = 0;
};

class PowerEngineTest : public ::testing::Test {
protected:
    PowerEngineTest() { engine.setSessionListener(&listener); }

    QStringList held() const { return mac.heldPowerResources(); }

    ManualClock clock;
    TestMac mac;
    UserDefaults defaults;
    std::unique_ptr<platform::Machine> machine = platform::makeSimulatedMachine(mac, clock);
    bool lowBatteryGuard = true;
    PowerEngine engine{*machine, clock, defaults, [this] { return lowBatteryGuard; }};
    RecordingListener listener;
};

TEST_F(PowerEngineTest, ArmingHoldsTheMacAndDisarmingGivesEverythingBack)
{
    int changes = 0;
    QObject::connect(&engine, &PowerEngine::stateChanged, [&] { ++changes; });

    ASSERT_TRUE(engine.arm());
    EXPECT_TRUE(engine.isArmed());
    EXPECT_EQ(engine.sessionGeneration(), 1u);
    EXPECT_EQ(engine.armedAt(), clock.now());
    EXPECT_EQ(held().size(), 3); // the transition and idle assertions, and the control
    EXPECT_EQ(listener.starts, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(engine.statusLine(), u"Armed. Close the lid.");
    EXPECT_TRUE(logged(u"power transition protection active"_s));
    EXPECT_TRUE(logged(u"armed"_s));

    const Date armedAt = *engine.armedAt();
    clock.advance(5s);
    EXPECT_TRUE(engine.arm(u"Caps Lock"_s));
    EXPECT_EQ(engine.armSource(), u"you");
    EXPECT_EQ(engine.armedAt(), armedAt);
    EXPECT_EQ(changes, 1);

    engine.disarm(u"you"_s);
    EXPECT_FALSE(engine.isArmed());
    EXPECT_EQ(engine.sessionGeneration(), 2u);
    EXPECT_EQ(engine.armedAt(), std::nullopt);
    EXPECT_EQ(engine.lastEndReason(), u"you");
    EXPECT_EQ(held(), QStringList());
    EXPECT_EQ(listener.ends, 1);
    EXPECT_TRUE(logged(u"disarmed (you)"_s));
    EXPECT_EQ(engine.statusLine(), u"Off. Closing the lid sleeps your Mac.");
}

TEST_F(PowerEngineTest, BeforeMacOS26NoTransitionAssertionIsTaken)
{
    mac.change(u"macOSVersion"_s, 15);
    ASSERT_TRUE(engine.arm());
    EXPECT_EQ(mac.effects(u"assertion.create"_s).size(), 1);
    EXPECT_EQ(mac.effects(u"assertion.create"_s).first()[u"type"].toString(), u"PreventUserIdleSystemSleep");
    EXPECT_FALSE(logged(u"power transition protection active"_s));
}

TEST_F(PowerEngineTest, RefusalsTakeNothingAndSayWhy)
{
    struct Case {
        const char *machine;
        bool guard;
        std::optional<QString> reason;
        bool thermalBlocked;
    };
    const Case cases[] = {
        {R"({"onBattery": true, "batteryPercent": 20})", true, u"the battery is at or below 20%"_s, false},
        {R"({"onBattery": true, "batteryPercent": 21})", true, std::nullopt, false},
        {R"({"onBattery": true, "batteryPercent": 5})", false, std::nullopt, false},
        {R"({"onBattery": false, "batteryPercent": 5})", true, std::nullopt, false},
        {R"({"onBattery": true, "batteryPercent": null})", true, std::nullopt, false},
        {R"({"thermalState": "fair"})", true, std::nullopt, false},
        {R"({"thermalState": "serious"})", true, u"the Mac is too hot"_s, true},
        {R"({"thermalState": "critical", "onBattery": true, "batteryPercent": 15})", true,
         u"the battery is at or below 20%"_s, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.machine);
        mac.change(R"({"onBattery": false, "batteryPercent": 100, "thermalState": "nominal"})");
        mac.change(test.machine);
        lowBatteryGuard = test.guard;
        EXPECT_EQ(engine.arm(), !test.reason);
        EXPECT_EQ(engine.thermalBlocked(), test.thermalBlocked);
        if (test.reason) {
            EXPECT_EQ(engine.lastEndReason(), test.reason);
            EXPECT_EQ(engine.statusLine(),
                      test.thermalBlocked ? u"Waiting for the Mac to cool down"_s
                                          : u"Off. Closing the lid sleeps your Mac."_s);
        }
        engine.disarm(u"you"_s);
        EXPECT_EQ(held(), QStringList());
    }
    EXPECT_TRUE(logged(u"arm refused: thermal pressure 2"_s));
}

TEST_F(PowerEngineTest, AFailedAcquisitionGivesBackWhatWasTaken)
{
    struct Case {
        int macOSVersion;
        const char *call;
        QString reason;
        QString logLine;
    };
    const Case cases[] = {
        {26, "assertion.create", u"power transition protection could not be created"_s,
         u"arm ABORTED: power transition assertion failed (-536870212)"_s},
        {26, "lidCloseControl.enable", u"root-domain lid-close control could not be enabled"_s,
         u"root-domain lid-close control enable failed (-536870212)"_s},
        // Without the transition assertion, the idle one is the first to be created, after the control.
        {15, "assertion.create", u"power assertion could not be created"_s,
         u"arm ABORTED: idle assertion failed (-536870212)"_s},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.call);
        mac.change(u"macOSVersion"_s, test.macOSVersion);
        mac.setFault(QString::fromLatin1(test.call), u"fail"_s);
        EXPECT_FALSE(engine.arm());
        EXPECT_EQ(engine.lastEndReason(), test.reason);
        EXPECT_TRUE(logged(test.logLine));
        EXPECT_EQ(held(), QStringList());
        EXPECT_EQ(listener.starts, 0);
        mac.setFault(QString::fromLatin1(test.call), {});
        EXPECT_TRUE(engine.arm()) << "nothing is left pending";
        engine.disarm(u"you"_s);
        listener.starts = 0;
    }
}

TEST_F(PowerEngineTest, AControlThatCannotBeOpenedIsLoggedOnceHoweverOftenAnArmTriesIt)
{
    // A component that holds the session asks for an arm at each of its ticks, for as long as the arm fails.
    mac.setFault(u"lidCloseControl.open"_s, u"fail"_s);
    for (int attempt = 0; attempt < 5; ++attempt)
        EXPECT_FALSE(engine.arm());
    EXPECT_EQ(engine.lastEndReason(), u"root-domain lid-close control could not be enabled");
    EXPECT_EQ(logMessages().filter(u"root-domain lid-close control"_s),
              (QStringList{u"root-domain lid-close control open failed (-536870212)"_s,
                           u"root-domain lid-close control unavailable"_s}));

    mac.setFault(u"lidCloseControl.open"_s, {});
    EXPECT_TRUE(engine.arm()) << "the next arm opens the control";
    EXPECT_EQ(held().size(), 3);
}

TEST_F(PowerEngineTest, AReleaseThatFailsIsRetriedWithAGrowingDelayAndBlocksArming)
{
    ASSERT_TRUE(engine.arm());
    mac.setFault(u"assertion.release"_s, u"fail"_s);
    engine.disarm(u"you"_s);
    EXPECT_FALSE(engine.isArmed());
    EXPECT_EQ(held().size(), 2);
    EXPECT_TRUE(logged(u"power resource cleanup pending; retry in 1s"_s));

    EXPECT_FALSE(engine.arm());
    EXPECT_EQ(engine.lastEndReason(), u"power resource cleanup is pending");
    EXPECT_TRUE(logged(u"arm refused: power resource cleanup is pending"_s));

    clock.advance(1s);
    EXPECT_TRUE(logged(u"power resource cleanup pending; retry in 2s"_s));
    clock.advance(2s);
    EXPECT_TRUE(logged(u"power resource cleanup pending; retry in 4s"_s));
    mac.setFault(u"assertion.release"_s, {});
    clock.advance(4s);
    EXPECT_EQ(held(), QStringList());
    EXPECT_TRUE(engine.arm());
}

TEST_F(PowerEngineTest, WhatTheSystemLetsGoOfIsTakenAgainOrTheSessionEnds)
{
    ASSERT_TRUE(engine.requestAutomaticArm(u"a"_s, u"component"_s));
    mac.change(u"powerLocksDropped"_s, 1);
    EXPECT_TRUE(engine.isArmed());
    EXPECT_EQ(held().size(), 3);
    EXPECT_TRUE(logged(u"re-took power assertion 2 after the system let go of it"_s));
    EXPECT_TRUE(logged(u"re-applied lid-close flag after the system let go of it"_s));

    mac.setFault(u"assertion.create"_s, u"fail"_s);
    mac.change(u"powerLocksDropped"_s, 2);
    EXPECT_FALSE(engine.isArmed());
    EXPECT_EQ(held(), QStringList());
    EXPECT_EQ(engine.lastEndReason(), u"the Mac dropped the keep-awake assertion");
    EXPECT_TRUE(logged(u"the system let go of power assertion 1 and it could not be taken again; disarming"_s));
    EXPECT_TRUE(logged(u"disarmed (the Mac dropped the keep-awake assertion)"_s));
    EXPECT_FALSE(engine.requestAutomaticArm(u"a"_s, u"component"_s)) << "the owner is overruled until it lets go";

    mac.setFault(u"assertion.create"_s, {});
    EXPECT_TRUE(engine.arm()) << "nothing is left pending";
}

TEST_F(PowerEngineTest, ADisarmOverrulesAutomaticOwnersUntilTheyLetGo)
{
    EXPECT_TRUE(engine.requestAutomaticArm(u"finishWork"_s, u"Finish Work"_s));
    EXPECT_TRUE(engine.isAutomaticOwner(u"finishWork"_s));
    EXPECT_EQ(engine.armSource(), u"Finish Work");

    engine.disarm(u"you"_s);
    EXPECT_FALSE(engine.requestAutomaticArm(u"finishWork"_s, u"Finish Work"_s));
    EXPECT_FALSE(engine.isArmed());

    engine.releaseAutomaticArm(u"finishWork"_s, u"nothing was working"_s);
    EXPECT_TRUE(engine.requestAutomaticArm(u"finishWork"_s, u"Finish Work"_s));
}

TEST_F(PowerEngineTest, TheSessionEndsWhenTheLastClaimGoes)
{
    ASSERT_TRUE(engine.requestAutomaticArm(u"a"_s, u"A"_s));
    ASSERT_TRUE(engine.requestAutomaticArm(u"b"_s, u"B"_s));
    engine.releaseAutomaticArm(u"a"_s, u"a is done"_s);
    EXPECT_TRUE(engine.isArmed());
    engine.releaseAutomaticArm(u"b"_s, u"b is done"_s);
    EXPECT_FALSE(engine.isArmed());
    EXPECT_EQ(engine.lastEndReason(), u"b is done");

    // A hand-made session outlives every owner.
    ASSERT_TRUE(engine.arm());
    ASSERT_TRUE(engine.requestAutomaticArm(u"a"_s, u"A"_s));
    engine.releaseAutomaticArm(u"a"_s, u"a is done"_s);
    EXPECT_TRUE(engine.isArmed());
}

TEST_F(PowerEngineTest, OnlyHomeServerStartsASessionWithTheLidClosed)
{
    mac.change(u"lidClosed"_s, true);
    engine.startMonitoringIfNeeded();
    EXPECT_FALSE(engine.requestAutomaticArm(u"finishWork"_s, u"Finish Work"_s));
    EXPECT_FALSE(engine.isArmed());

    EXPECT_TRUE(engine.requestAutomaticArm(u"homeServer"_s, u"Home Server"_s));
    EXPECT_EQ(engine.closedSince(), clock.now());
    EXPECT_TRUE(logged(u"closed-lid session started"_s));
    clock.advance(150s);
    EXPECT_EQ(engine.statusLine(), u"Awake, lid closed for 2 min");
}

TEST_F(PowerEngineTest, HomeServerOnTheChargerKeepsTheSessionAgainstControlDisarms)
{
    listener.enabled.insert(u"homeServer"_s);
    ASSERT_TRUE(engine.requestAutomaticArm(u"homeServer"_s, u"Home Server"_s));
    engine.disarm(u"you"_s);
    EXPECT_TRUE(engine.isArmed());
    EXPECT_TRUE(logged(u"arming control ignored: Home Server keeps Orlune armed"_s));
    EXPECT_TRUE(engine.toggle(u"url"_s, ArmSessionLifetime::persistent)) << "a toggle is a disarm while armed";

    engine.disarm(u"the Mac got too hot"_s);
    EXPECT_FALSE(engine.isArmed());
}

TEST_F(PowerEngineTest, AOneCloseSessionEndsWhenTheLidOpensAndAPersistentOneStays)
{
    engine.startMonitoringIfNeeded();
    for (const auto lifetime : {ArmSessionLifetime::oneClose, ArmSessionLifetime::persistent}) {
        ASSERT_TRUE(engine.arm(u"you"_s, lifetime));
        mac.change(u"lidClosed"_s, true);
        clock.advance(200ms);
        EXPECT_TRUE(engine.closedSince());
        mac.change(u"lidClosed"_s, false);
        clock.advance(200ms);
        EXPECT_EQ(engine.closedSince(), std::nullopt);
        EXPECT_EQ(engine.isArmed(), lifetime == ArmSessionLifetime::persistent);
    }
    EXPECT_TRUE(logged(u"disarmed (the lid opened)"_s));
}

TEST_F(PowerEngineTest, ShuttingDownDisarmsClosesTheControlAndRefusesArms)
{
    ASSERT_TRUE(engine.arm());
    engine.shutDown();
    EXPECT_TRUE(logged(u"disarmed (Orlune quit)"_s));
    EXPECT_TRUE(logged(u"clean exit"_s));
    EXPECT_TRUE(await(engine.awaitShutdownCleanup(0s)));
    EXPECT_FALSE(engine.arm());
    EXPECT_EQ(held(), QStringList());
}

TEST_F(PowerEngineTest, AQuitWaitsForAPendingRetry)
{
    ASSERT_TRUE(engine.arm());
    mac.setFault(u"lidCloseControl.clear"_s, u"fail"_s);
    engine.shutDown();
    auto cleanup = engine.awaitShutdownCleanup(3s);
    mac.setFault(u"lidCloseControl.clear"_s, {});
    clock.advance(1s);
    clock.advance(100ms);
    EXPECT_TRUE(await(std::move(cleanup)));
    EXPECT_EQ(held(), QStringList());
}

TEST_F(PowerEngineTest, WhateverFailsOnTheWayNothingIsHeldOnceDisarmedAndRetried)
{
    const QString faultyCalls[] = {u"assertion.create"_s, u"assertion.release"_s, u"lidCloseControl.enable"_s,
                                   u"lidCloseControl.clear"_s};
    const QString owners[] = {u"a"_s, u"b"_s, u"homeServer"_s};
    std::mt19937 random(20261229);
    const auto pick = [&](int count) { return int(random() % unsigned(count)); };
    engine.startMonitoringIfNeeded();
    for (int step = 0; step < 600; ++step) {
        switch (pick(10)) {
        case 0:
            engine.arm(u"you"_s, pick(2) ? ArmSessionLifetime::oneClose : ArmSessionLifetime::persistent);
            break;
        case 1:
            engine.disarm(pick(2) ? u"you"_s : u"the Mac got too hot"_s);
            break;
        case 2:
            engine.requestAutomaticArm(owners[pick(3)], u"component"_s);
            break;
        case 3:
            engine.releaseAutomaticArm(owners[pick(3)], u"done"_s);
            break;
        case 4:
            mac.setFault(faultyCalls[pick(4)], pick(2) ? u"fail"_s : QString());
            break;
        case 5:
            mac.change(u"lidClosed"_s, bool(pick(2)));
            break;
        case 6:
            mac.change(u"onBattery"_s, bool(pick(2)));
            listener.enabled = pick(2) ? QSet<QString>{u"homeServer"_s} : QSet<QString>{};
            break;
        case 7:
            mac.change(u"powerLocksDropped"_s, step);
            break;
        default:
            clock.advance(Seconds(pick(5000) / 1000.0));
        }
        ASSERT_EQ(engine.isArmed(), bool(engine.armedAt()));
        if (engine.isArmed()) {
            ASSERT_EQ(held().size(), 3) << "armed while holding " << held().join(u", ").toStdString();
        }
    }

    mac.change(u"faults"_s, QJsonObject());
    engine.disarm(u"Orlune quit"_s);
    clock.advance(61s);
    EXPECT_FALSE(engine.isArmed());
    EXPECT_EQ(held(), QStringList());
    EXPECT_TRUE(engine.arm()) << "nothing is left pending";
    EXPECT_EQ(held().size(), 3);
}

} // namespace

} // namespace orlune::test
