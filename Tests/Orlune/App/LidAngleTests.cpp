#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Lid/CloseChime.h"
#include "Orlune/Power/Lid/CloseSoundPlayer.h"
#include "Tests/Orlune/App/ClosedLidTest.h"

namespace orlune::test {

namespace {

class LidAngleTest : public ClosedLidTest {
protected:
    /// One hinge report every 50 ms, as a MacBook's sensor sends them.
    void tilt(const std::vector<int> &angles)
    {
        for (const int angle : angles) {
            QJsonArray reports = mac.value(u"hingeReports").toArray();
            const std::array<char, 3> bytes{char(1), char(angle & 0xff), char(angle >> 8)};
            reports.append(QString::fromLatin1(QByteArray(bytes.data(), bytes.size()).toHex()));
            mac.change(u"hingeReports"_s, reports);
            clock.advance(50ms);
        }
    }

    static std::vector<int> range(int from, int to, int step)
    {
        std::vector<int> angles;
        for (int angle = from; step > 0 ? angle <= to : angle >= to; angle += step)
            angles.push_back(angle);
        return angles;
    }
};

TEST_F(LidAngleTest, TiltingTheOpenLidArmsForOneCloseAndRaisingItAgainVoids)
{
    launch();
    tilt(range(110, 86, -2));
    ASSERT_TRUE(app->power->isArmed());
    EXPECT_EQ(app->power->armSource(), u"a lid tilt");
    EXPECT_TRUE(app->power->policy().shouldEndOnLidOpen());
    EXPECT_TRUE(logged(u"lid angle sensor delivering valid reports"_s));
    EXPECT_TRUE(logged(u"gesture: armed via tilt @90deg (closed 2deg)"_s));

    tilt(range(84, 70, -2));
    tilt({75, 86});
    EXPECT_FALSE(app->power->isArmed());
    EXPECT_EQ(app->power->lastEndReason(), u"the close gesture reversed");
    EXPECT_TRUE(logged(u"armed close: void following @75deg"_s));
    EXPECT_TRUE(logged(u"armed close: void released @86deg"_s));
}

TEST_F(LidAngleTest, ATiltThatEndsInAClosedLidKeepsTheSessionUntilTheLidOpens)
{
    launch();
    tilt(range(120, 60, -5));
    ASSERT_TRUE(app->power->isArmed());
    tilt(range(55, 5, -10));
    closeLid();
    EXPECT_TRUE(app->power->closedSince());
    closeLid(false);
    EXPECT_FALSE(app->power->isArmed()) << "a one-close session";
    EXPECT_EQ(app->power->lastEndReason(), u"the lid opened");
}

TEST_F(LidAngleTest, AnArmByHandIsNeverTakenForATilt)
{
    launch();
    open(u"orlune://arm"_s);
    tilt(range(120, 60, -5));
    tilt({80, 100});
    EXPECT_TRUE(app->power->isArmed());
    EXPECT_EQ(app->power->armSource(), u"url");
}

TEST_F(LidAngleTest, ASilentSensorIsMarkedStaleAndStartedAgainEveryTenSeconds)
{
    launch();
    tilt({100});
    EXPECT_EQ(count(u"hinge.open"_s), 1);
    clock.advance(2.5s);
    EXPECT_TRUE(logged(u"lid angle reports stale; registry polling continues"_s));
    clock.advance(10s);
    EXPECT_EQ(count(u"hinge.open"_s), 2);

    // Without a sensor, one line each time it is looked for.
    mac.change(u"hinge"_s, false);
    clock.advance(20s);
    EXPECT_EQ(logMessages().count(u"lid angle sensor unavailable (open 0, devices 0); registry polling active"_s), 2);
}

TEST_F(LidAngleTest, TheChimeStartsAsTheLidPassesThirtyDegreesOncePerClose)
{
    switched.enabled = {u"lidCloseSound"_s};
    defaults.setStrings(u"enabledComponentIDs"_s, {u"lidCloseSound"_s});
    launch();
    open(u"orlune://arm"_s);
    tilt({40, 31, 30});
    EXPECT_EQ(count(u"sound.play"_s), 1);
    EXPECT_TRUE(app->closeChime->latch().sounded);
    tilt({40, 30});
    EXPECT_EQ(count(u"sound.play"_s), 1) << "rising to 40 is not opening";
    closeLid();
    EXPECT_EQ(count(u"sound.play"_s), 1) << "the switch does not chime a second time";
    closeLid(false);
    tilt({50, 30});
    EXPECT_EQ(count(u"sound.play"_s), 2);
}

TEST_F(LidAngleTest, AChimeThatFailsIsTriedOnceMoreAQuarterSecondLater)
{
    switched.enabled = {u"lidCloseSound"_s};
    defaults.setStrings(u"enabledComponentIDs"_s, {u"lidCloseSound"_s});
    mac.setFault(u"sound.play"_s, u"fail"_s);
    launch();
    open(u"orlune://arm"_s);
    closeLid();
    EXPECT_EQ(app->closeChime->attempts(), 1);
    clock.advance(0.2s);
    EXPECT_EQ(app->closeChime->attempts(), 2);
    clock.advance(2s);
    EXPECT_EQ(app->closeChime->attempts(), 2);
    EXPECT_EQ(logMessages().count(u"close sound completed: success=false"_s), 2);

    // Without the component, closing the lid plays nothing.
    mac.setFault(u"sound.play"_s, {});
    switched.enabled.clear();
    closeLid(false);
    closeLid();
    EXPECT_EQ(app->closeChime->attempts(), 0);
}

TEST_F(LidAngleTest, ThePlayerReportsEachPlaybackOnceEvenWhenTheSoundNeverStarts)
{
    launch();
    CloseSoundPlayer &player = *app->closeSound;
    EXPECT_TRUE(await(player.waitForPlaybackCompletion(0s))) << "nothing ever played";

    // Off, and not a preview: nothing, and nothing logged.
    player.setEnabled(false);
    EXPECT_FALSE(player.play(false));
    EXPECT_FALSE(logged(u"close sound queued: shell"_s));

    // A name that is not one of ours plays "shell", and the name stays as stored.
    player.setSoundName(u"gong"_s);
    std::vector<QString> events;
    ASSERT_TRUE(player.play(
        true, [&] { events.push_back(u"started"_s); },
        [&](bool succeeded) { events.push_back(u"completed "_s + Text::fromBool(succeeded)); }));
    EXPECT_EQ(player.soundName(), u"gong");
    clock.advance(10ms);
    EXPECT_EQ(events, (std::vector{u"started"_s, u"completed true"_s}));
    EXPECT_EQ(mac.effects(u"sound.play"_s).value(0)[u"file"].toString(), u"close-sound-shell.wav");

    // A sound system that never answers: the watchdog gives up after the start allowance.
    clock.setWaitsForBackgroundWork(false);
    mac.setFault(u"sound.play"_s, u"hang"_s);
    events.clear();
    ASSERT_TRUE(player.play(true, {}, [&](bool succeeded) { events.push_back(Text::fromBool(succeeded)); }));
    EXPECT_NEAR(player.playbackRemaining().count(), 1.5, 0.01);
    EXPECT_FALSE(await(player.waitForPlaybackCompletion(0s)));
    clock.advance(1.49s);
    EXPECT_TRUE(events.empty());
    clock.advance(0.02s);
    EXPECT_EQ(events, std::vector{u"false"_s});
    EXPECT_TRUE(logged(u"close sound completion timed out"_s));

    // A newer playback ends the running one as failed first.
    events.clear();
    player.play(true, {}, [&](bool succeeded) { events.push_back(u"first "_s + Text::fromBool(succeeded)); });
    player.play(true, {}, [&](bool succeeded) { events.push_back(u"second "_s + Text::fromBool(succeeded)); });
    EXPECT_EQ(events, std::vector{u"first false"_s});
    player.cancel();
    EXPECT_EQ(events, (std::vector{u"first false"_s, u"second false"_s}));
    mac.setFault(u"sound.play"_s, {});
    clock.setWaitsForBackgroundWork(true);
    clock.settle();
}

} // namespace

} // namespace orlune::test
