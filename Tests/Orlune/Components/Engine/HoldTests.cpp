#include "Tests/Orlune/Components/Engine/EngineFixture.h"

#include "Orlune/Support/Diagnostics.h"

namespace orlune::test {

TEST_F(EngineTest, FinishWorkThenSleepHoldsThroughTheCloseAndLetsGo180SecondsAfterTheLastAgent)
{
    setOnBattery(true);
    enable({u"finishWorkThenSleep"_s});
    agents.work(u"claude-41"_s);
    pass(1.5s);
    ASSERT_TRUE(power.isArmed());
    EXPECT_TRUE(power.isAutomaticOwner(u"finishWorkThenSleep"_s));
    EXPECT_TRUE(wasNotified(u"Finish Work, Then Sleep"_s));

    closeLid();
    agents.idle(u"claude-41"_s);
    pass(1.5s);
    agents.work(u"claude-41"_s); // the work it held for is over: coming back does not extend it
    pass(177s);
    EXPECT_TRUE(power.isArmed());
    pass(3s);
    EXPECT_FALSE(power.isArmed());
    Diagnostics::drain();
    EXPECT_TRUE(logged(u"disarmed (Finish Work, Then Sleep let go)"_s));

    // It held once; new work does not make it hold again until it is switched off and on.
    openLid();
    agents.work(u"codex-7"_s);
    pass(3s);
    EXPECT_FALSE(power.isArmed());
    engine->setEnabled(u"finishWorkThenSleep"_s, false);
    enable({u"finishWorkThenSleep"_s});
    EXPECT_TRUE(power.isArmed());
}

TEST_F(EngineTest, FinishWorkThenSleepLetsGoAtOnceAfterItsLongestHold)
{
    defaults.set(u"finishWorkThenSleep.maxHours"_s, 1);
    enable({u"finishWorkThenSleep"_s});
    agents.work(u"claude-1"_s);
    pass(1.5s);
    ASSERT_TRUE(power.isArmed());
    pass(3600s);
    EXPECT_FALSE(power.isArmed());
}

TEST_F(EngineTest, PluggedInHoldsFollowTheCharger)
{
    defaults.set(u"alwaysOnPluggedIn.keepScreenOn"_s, true);
    enable({u"alwaysOnPluggedIn"_s});
    ASSERT_TRUE(power.isArmed());
    const auto displayAssertions = [&] {
        return mac.effects(u"assertion.create"_s).size() - mac.effects(u"assertion.release"_s).size();
    };
    const auto heldWithDisplay = displayAssertions();
    setOnBattery(true);
    pass(1.5s);
    EXPECT_FALSE(power.isArmed());
    EXPECT_EQ(heldWithDisplay, 3); // the session's two and the display's
    EXPECT_EQ(displayAssertions(), 0);
}

TEST_F(EngineTest, HomeServerAsksOnlyWhileItsBudgetAllows)
{
    bool allowed = false;
    engine->setHomeServerArmAllowed([&] { return allowed; });
    QStringList switched;
    QObject::connect(engine.get(), &ComponentEngine::componentEnablementChanged, engine.get(),
                     [&](const QString &id) { switched.append(id); });
    enable({u"homeServer"_s});
    EXPECT_EQ(switched, QStringList{u"homeServer"_s});
    EXPECT_TRUE(engine->isEnabled(u"homeServer"_s)); // no helper gate for Home Server
    EXPECT_FALSE(power.isArmed());
    allowed = true;
    pass(1.5s);
    EXPECT_TRUE(power.isArmed());
    allowed = false;
    setOnBattery(true);
    pass(1.5s);
    EXPECT_TRUE(power.isArmed()); // neither asked nor released
}

TEST_F(EngineTest, ConditionHoldsAskOnTheChargerOnly)
{
    defaults.set(u"armOnWiFi.ssid"_s, u"Home"_s);
    defaults.set(u"armWhileAppRuns.bundleID"_s, u"org.example.render"_s);
    defaults.setStrings(u"armWhenDriveConnects.volumeIDs"_s, {u"UUID-1"_s});
    enable({u"armOnWiFi"_s, u"armWhileAppRuns"_s, u"armWhenDriveConnects"_s, u"awakeWhileConnected"_s});
    EXPECT_FALSE(power.isArmed());

    struct Case {
        const char *owner;
        std::function<void()> on, off;
    };
    const Case cases[]{
        {"armOnWiFi", [&] { probes.ssid = u"Home"_s; }, [&] { probes.ssid = u"Cafe"_s; }},
        {"armWhileAppRuns", [&] { probes.runningApps = {u"org.example.render"_s}; }, [&] { probes.runningApps = {}; }},
        {"armWhenDriveConnects", [&] { probes.volumes = {u"UUID-1"_s}; }, [&] { probes.volumes = {}; }},
        {"awakeWhileConnected", [&] { probes.sessions = 1; }, [&] { probes.sessions = 0; }},
    };
    for (const Case &c : cases) {
        const QString owner = QString::fromLatin1(c.owner);
        c.on();
        pass(1.5s);
        EXPECT_TRUE(power.isAutomaticOwner(owner)) << c.owner;
        c.off();
        pass(1.5s);
        const bool graceful = owner == u"armOnWiFi" || owner == u"awakeWhileConnected";
        EXPECT_EQ(power.isAutomaticOwner(owner), graceful) << c.owner;
        pass(owner == u"awakeWhileConnected" ? 600s : 60s);
        EXPECT_FALSE(power.isAutomaticOwner(owner)) << c.owner;
    }
    defaults.set(u"armOnWiFi.ssid"_s, u""_s);
    probes.ssid = QString();
    pass(1.5s);
    EXPECT_FALSE(power.isArmed());
}

TEST_F(EngineTest, TheScheduleArmsInsideItsWindowOnTheCharger)
{
    const QTime now = QDateTime::fromSecsSinceEpoch(qint64(secondsSince1970(clock.now()))).time();
    const auto at = [&](int minutes) { return now.addSecs(minutes * 60).toString(u"HH:mm"_s); };
    defaults.set(u"armOnSchedule.start"_s, at(-1));
    defaults.set(u"armOnSchedule.end"_s, at(30));
    enable({u"armOnSchedule"_s});
    EXPECT_TRUE(power.isAutomaticOwner(u"armOnSchedule"_s));
    setOnBattery(true);
    pass(1.5s);
    EXPECT_FALSE(power.isArmed());
}

TEST_F(EngineTest, FinishJobsThenSleepWaitsItsMinutesAfterTheLastJob)
{
    defaults.set(u"finishJobsThenSleep.waitMinutes"_s, 0); // counts as one
    enable({u"finishJobsThenSleep"_s});
    probes.jobs = {u"4711"_s};
    pass(1.5s);
    ASSERT_TRUE(power.isArmed());
    probes.jobs = {};
    pass(58s);
    EXPECT_TRUE(power.isArmed());
    pass(5s);
    EXPECT_FALSE(power.isArmed());
}

TEST_F(EngineTest, TheBatteryBudgetDisarmsOnceWhenItRunsOut)
{
    defaults.set(u"batteryBudget.percent"_s, 0); // counts as one
    mac.change(QByteArray(R"({"onBattery": true, "batteryPercent": 80})"));
    power.arm();
    enable({u"batteryBudget"_s});
    closeLid();
    pass(1.5s);
    EXPECT_TRUE(power.isArmed());
    mac.change(u"batteryPercent"_s, 79);
    pass(1.5s);
    EXPECT_FALSE(power.isArmed());
    pass(3s);
    EXPECT_EQ(notifications.count(u"Battery Budget"_s), 1);
    Diagnostics::drain();
    EXPECT_TRUE(logged(u"disarmed (the battery budget ran out)"_s));
}

} // namespace orlune::test
