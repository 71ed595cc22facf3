#include "Orlune/Agents/AgentMonitor.h"
#include "Orlune/App/AppDelegate.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Engine/PowerSessionListener.h"
#include "Orlune/Power/Engine/SleepHandshake.h"
#include "Orlune/Power/Lid/CloseSoundPlayer.h"
#include "Orlune/Power/Lid/ClosedLidSession.h"
#include "Shared/Foundation/Time.h"
#include "Tests/Orlune/App/ClosedLidTest.h"

namespace orlune::test {

namespace {

TEST_F(ClosedLidTest, ClosingLocksDarkensAndSleepsTheDisplaysAndOpeningPutsAllBack)
{
    mac.change(QByteArray(R"({"brightness": 613, "brightnessMaximum": 1000})"));
    launch();
    open(u"orlune://arm"_s);
    closeLid();
    EXPECT_TRUE(app->power->closedSince());
    EXPECT_EQ(count(u"lockScreen"_s), 1);
    EXPECT_EQ(brightness(), 0);
    EXPECT_EQ(mac.value(u"displaysAsleep"), true);
    EXPECT_TRUE(logged(u"close: native Lock Screen request accepted by loginwindow"_s));
    EXPECT_TRUE(logged(u"agent screen auto: close sleeps the displays (no agent needs the screen)"_s));
    EXPECT_TRUE(logged(u"pmset displaysleepnow completed (0)"_s));
    mac.refresh(); // the displays went to sleep on a pool thread
    clock.settle();
    EXPECT_TRUE(logged(u"re-applied lid-close flag after display sleep"_s));

    closeLid(false);
    EXPECT_FALSE(app->power->closedSince());
    EXPECT_EQ(brightness(), 613) << "the exact raw value comes back";
    EXPECT_EQ(mac.value(u"displaysAsleep"), false);
    EXPECT_TRUE(app->power->isArmed()) << "an arm from outside outlasts the opening";
    EXPECT_TRUE(app->closedLid->isDisplayRestored());
}

TEST_F(ClosedLidTest, ALaunchWithTheLidClosedTakesClosedForItsStartAndRunsNoLidCloseHandler)
{
    mac.change(u"lidClosed"_s, true);
    launch();
    clock.advance(1s);
    EXPECT_TRUE(app->power->lidClosed());
    EXPECT_TRUE(logged(u"lid observer baseline: closed"_s));
    EXPECT_FALSE(logged(u"lid observer baseline: open"_s));
    EXPECT_FALSE(logged(u"lid state notification: open -> closed"_s));
    EXPECT_FALSE(logged(u"lid closed"_s));
}

TEST_F(ClosedLidTest, AOneCloseSessionEndsAtTheOpeningEvenWhenHomeServerKeepsTheMacArmed)
{
    switched.enabled = {u"homeServer"_s};
    mac.change(u"onBattery"_s, false);
    launch();
    ASSERT_TRUE(app->power->isArmed());
    closeLid();
    ASSERT_EQ(brightness(), 0);
    closeLid(false);
    EXPECT_TRUE(app->power->isArmed());
    EXPECT_FALSE(app->power->closedSince()) << "the closed-lid session ends at every opening";
    EXPECT_EQ(brightness(), 800);

    // The next close is a closed-lid session of its own: it locks and darkens again.
    closeLid();
    EXPECT_EQ(count(u"lockScreen"_s), 2);
    EXPECT_EQ(brightness(), 0);
}

TEST_F(ClosedLidTest, ABrightnessThatCouldNotBePutBackIsTriedAgainWhileTheLidIsOpen)
{
    launch();
    open(u"orlune://arm"_s);
    closeLid();
    mac.setFault(u"brightness.write"_s, u"fail"_s);
    closeLid(false);
    EXPECT_EQ(brightness(), 0);
    EXPECT_TRUE(logged(u"display brightness restoration failed"_s));
    mac.setFault(u"brightness.write"_s, {});
    clock.advance(10s);
    EXPECT_EQ(brightness(), 800);
    EXPECT_TRUE(app->closedLid->isDisplayRestored());
}

TEST_F(ClosedLidTest, AnAgentThatNeedsTheScreenKeepsTheDisplaysAwakeAndTheNextCloseAfterItSleepsThem)
{
    switched.enabled = {u"agentScreen"_s};
    // An agent that reports no tools is taken to need the screen while it works.
    mac.change(
        QByteArray(R"({"processes": [{"pid": 500, "ppid": 1, "comm": "aider", "args": ["aider"], "cpu": 40}]})"));
    launch();
    clock.advance(AgentMonitor::interval);
    ASSERT_EQ(app->agentMonitor->workingCount(), 1);
    open(u"orlune://arm"_s);
    closeLid();
    EXPECT_TRUE(logged(u"agent screen auto: close keeps the displays for agents"_s));
    EXPECT_EQ(count(u"displays.sleep"_s), 0);
    EXPECT_NE(mac.value(u"displaysAsleep"), true);
    closeLid(false);

    mac.change(QByteArray(R"({"processes": []})"));
    clock.advance(AgentMonitor::recentlyBusyHold + 2 * AgentMonitor::interval);
    ASSERT_EQ(app->agentMonitor->workingCount(), 0);
    closeLid();
    EXPECT_TRUE(logged(u"agent screen auto: close sleeps the displays (no agent needs the screen)"_s));
    EXPECT_EQ(count(u"displays.sleep"_s), 1);
    EXPECT_EQ(mac.value(u"displaysAsleep"), true);
}

TEST_F(ClosedLidTest, AScreenshotThatEndedWithinTheGraceOfAgentScreenMinutesKeepsTheDisplaysAwake)
{
    // Ended 200 s ago: within 5 minutes, past the default 2.
    const std::vector<std::pair<QJsonValue, bool>> cases{{5, true}, {QJsonValue::Undefined, false}};
    for (const auto &[minutes, kept] : cases) {
        switched.enabled = {u"agentScreen"_s};
        defaults.set(u"agentScreen.minutes"_s, minutes);
        mac.change(QByteArray(
            R"({"processes": [{"pid": 501, "ppid": 1, "comm": "claude", "args": ["claude"], "cwd": "/w/api", "elapsed": 600}]})"));
        const Date now = clock.now();
        const QStringList transcript{
            uR"({"type":"user","sessionId":"s1","cwd":"/w/api","timestamp":"%1","message":{"content":"go"}})"_s.arg(
                Iso8601::format(now - 210s)),
            uR"({"type":"assistant","timestamp":"%1","message":{"content":[{"type":"tool_use","name":"screenshot","id":"t1"}]}})"_s
                .arg(Iso8601::format(now - 205s)),
            uR"({"type":"user","timestamp":"%1","message":{"content":[{"type":"tool_result","tool_use_id":"t1"}]}})"_s
                .arg(Iso8601::format(now - 200s)),
        };
        writeFile(homePath(u".claude/projects/api/s.jsonl"_s), transcript.join(u'\n').toUtf8() + '\n');
        launch();
        clock.advance(AgentMonitor::interval);
        ASSERT_EQ(app->agentMonitor->workingCount(), 1) << minutes.toVariant().toString();
        const qsizetype sleeps = count(u"displays.sleep"_s);
        open(u"orlune://arm"_s);
        closeLid();
        EXPECT_EQ(count(u"displays.sleep"_s) - sleeps, kept ? 0 : 1) << minutes.toVariant().toString();
        closeLid(false);
        open(u"orlune://disarm"_s);
    }
}

TEST_F(ClosedLidTest, AgentDisplayGraceFollowsTheSetting)
{
    const std::vector<std::pair<QJsonValue, Seconds>> cases{
        {QJsonValue::Undefined, 120s}, {0, 60s}, {-3, 60s}, {1, 60s}, {90, 3600s}, {u"5"_s, 120s}};
    for (const auto &[stored, grace] : cases) {
        defaults.set(u"agentScreen.minutes"_s, stored);
        EXPECT_EQ(ClosedLidSession::agentDisplayGrace(defaults), grace) << stored.toVariant().toString();
    }
}

TEST_F(ClosedLidTest, AHungDisplaySleepIsGivenUpAndALockRequestIsNotRepeatedWithinTwoSeconds)
{
    launch();
    mac.setFault(u"displays.sleep"_s, u"hang"_s);
    open(u"orlune://arm"_s);
    closeLid();
    EXPECT_TRUE(app->closedLid->lockScreenNow(u"password after close"_s));
    EXPECT_TRUE(logged(u"password after close: Lock Screen already requested; not asking twice"_s));
    EXPECT_EQ(count(u"lockScreen"_s), 1);
    clock.advance(2s);
    EXPECT_TRUE(app->closedLid->lockScreenNow(u"password after close"_s));
    EXPECT_EQ(count(u"lockScreen"_s), 2);
    EXPECT_TRUE(logged(u"pmset displaysleepnow timed out; terminating"_s));
    EXPECT_TRUE(mac.value(u"displaysAsleep").isUndefined());
}

TEST_F(ClosedLidTest, HeatOrALowBatteryDisarmsWithinOneSafetyInterval)
{
    struct Case {
        QByteArray machine;
        QString reason;
        bool homeServer;
    };
    const std::vector<Case> cases{
        {R"({"onBattery": true, "batteryPercent": 20})", u"the battery reached 20%"_s, false},
        {R"({"thermalState": "serious"})", u"the Mac got too hot"_s, false},
        {R"({"thermalState": "critical"})", u"the Mac got too hot"_s, true},
    };
    for (const Case &test : cases) {
        mac.change(QByteArray(R"({"onBattery": false, "batteryPercent": 90, "thermalState": "nominal"})"));
        switched.enabled = test.homeServer ? QSet{u"homeServer"_s} : QSet<QString>();
        launch();
        open(u"orlune://arm"_s);
        ASSERT_TRUE(app->power->isArmed());
        mac.change(test.machine);
        clock.advance(10s);
        EXPECT_FALSE(app->power->isArmed()) << test.reason;
        EXPECT_EQ(app->power->lastEndReason(), test.reason);
    }
}

TEST_F(ClosedLidTest, ASleepIsAllowedOnceWithinTheBudgetEvenWhenThePreparationHangs)
{
    launch();
    auto allowed = [&] { return count(u"sleep.allow"_s); };

    // Prepared at once: allowed at once, and the deadline says nothing later.
    mac.change(u"sleepRequest"_s, 1);
    clock.advance(1ms);
    EXPECT_EQ(allowed(), 1);
    clock.advance(3s);
    EXPECT_EQ(allowed(), 1);
    EXPECT_FALSE(logged(u"sleep preparation deadline reached; acknowledging sleep"_s));

    // A preparation that hangs is given up after 2 s.
    switched.preparationTakes = 10h;
    mac.change(u"sleepRequest"_s, 2);
    clock.advance(1.9s);
    EXPECT_EQ(allowed(), 1);
    clock.advance(0.1s);
    EXPECT_EQ(allowed(), 2);
    EXPECT_TRUE(logged(u"system sleep preparation timed out; acknowledging sleep"_s));
    clock.advance(1s);
    EXPECT_EQ(allowed(), 2);
    EXPECT_FALSE(logged(u"sleep preparation deadline reached; acknowledging sleep"_s));
    EXPECT_EQ(app->sleepHandshake->pendingCount(), 0u);

    // The same sleep announced again is allowed at once, without a second preparation.
    mac.change(u"sleepRequest"_s, 3);
    clock.advance(0.5s);
    const int preparations = switched.preparations;
    mac.change(u"sleepRequest"_s, QJsonValue());
    mac.change(u"sleepRequest"_s, 3);
    EXPECT_EQ(allowed(), 3);
    clock.advance(3s);
    EXPECT_EQ(allowed(), 3);
    EXPECT_EQ(switched.preparations, preparations);
}

TEST_F(ClosedLidTest, AClosingSoundGetsWhatIsLeftOfTheBudgetBeforeTheSleep)
{
    mac.change(QByteArray(R"({"soundPlaysFor": 30, "soundDuration": 2})"));
    switched.enabled = {u"lidCloseSound"_s};
    defaults.setStrings(u"enabledComponentIDs"_s, {u"lidCloseSound"_s});
    launch();
    clock.setWaitsForBackgroundWork(false);
    open(u"orlune://arm"_s);
    closeLid();
    ASSERT_TRUE(eventually([&] {
        clock.advance(1ms);
        return app->closeSound->playbackRemaining() > 0.5s && count(u"sound.play"_s) == 1;
    }));
    switched.preparationTakes = 1.2s;
    mac.change(u"sleepRequest"_s, 7);
    clock.advance(1.2s);
    EXPECT_GT(app->closeSound->playbackRemaining(), 0.75s);
    clock.advance(0.7s);
    EXPECT_EQ(count(u"sleep.allow"_s), 0) << "the sound may use what remains of the 2 s";
    clock.advance(0.2s);
    EXPECT_EQ(count(u"sleep.allow"_s), 1);
    closeLid(false);
    clock.setWaitsForBackgroundWork(true);
}

TEST_F(ClosedLidTest, AQuitAllowsAPendingSleepAndPutsTheBrightnessBack)
{
    switched.preparationTakes = 10h;
    launch();
    open(u"orlune://arm"_s);
    closeLid();
    mac.change(u"sleepRequest"_s, 4);
    clock.advance(0.5s);
    quit();
    EXPECT_EQ(count(u"sleep.allow"_s), 1);
    EXPECT_EQ(brightness(), 800);
    EXPECT_TRUE(logged(u"disarmed (Orlune quit)"_s));
}

} // namespace

} // namespace orlune::test
