#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Bundle.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <QThread>

#include <csignal>

namespace orlune::test {

namespace {

/// The real executable on the simulated Mac, as a user would run it.
class ClosedLidProgramTest : public ::testing::Test {
protected:
    // The components that are on by default would arm by themselves.
    ClosedLidProgramTest() { UserDefaults().setStrings(u"enabledComponentIDs"_s, {}); }

    int count(const QString &effect) const { return int(mac.effects(effect).size()); }

    /// Hinge reports at the pace of a real sensor.
    void tilt(int from, int to, int step)
    {
        for (int angle = from; step > 0 ? angle <= to : angle >= to; angle += step) {
            QJsonArray reports = mac.value(u"hingeReports").toArray();
            reports.append(QString::asprintf("01%02x%02x", angle & 0xff, angle >> 8));
            mac.set(u"hingeReports"_s, reports);
            QThread::msleep(40); // the sensor's pace is what is being tested, so it is real time
        }
    }

    void waitFor(const QString &line, Seconds timeout = 30s)
    {
        EXPECT_TRUE(eventually([&] { return logged(line); }, timeout)) << line;
    }

    void open(const QString &url) { EXPECT_EQ(Program(Bundle::current().application(), {url}).finish(), 0); }

    TestMac mac;
};

TEST_F(ClosedLidProgramTest, ClosingAndOpeningTheLidOfAnArmedMac)
{
    mac.change(QByteArray(R"({"brightness": 517, "onBattery": false})"));
    Program orlune(Bundle::current().application(), {u"orlune://arm"_s});
    waitFor(u"armed"_s);

    mac.set(u"lidClosed"_s, true);
    EXPECT_TRUE(eventually([&] {
        return count(u"lockScreen"_s) == 1 && mac.value(u"brightness") == 0 && mac.value(u"displaysAsleep") == true;
    }));
    mac.set(u"lidClosed"_s, false);
    EXPECT_TRUE(eventually([&] { return mac.value(u"brightness") == 517 && mac.value(u"displaysAsleep") == false; }));
    waitFor(u"closed-lid session ended after 0s"_s);

    // A sleep is allowed once, without waiting for the deadline.
    mac.set(u"sleepRequest"_s, 41);
    EXPECT_TRUE(eventually([&] { return count(u"sleep.allow"_s) == 1; }, 2s));
    EXPECT_EQ(mac.effects(u"sleep.allow"_s).value(0)[u"token"], 41);

    // On battery at 20 %, within one safety interval.
    mac.change(QByteArray(R"({"onBattery": true, "batteryPercent": 20})"));
    waitFor(u"disarmed (the battery reached 20%)"_s, 15s);

    mac.change(QByteArray(R"({"onBattery": false, "batteryPercent": 90})"));
    open(u"orlune://arm"_s);
    mac.set(u"thermalState"_s, u"serious"_s);
    waitFor(u"disarmed (the Mac got too hot)"_s, 15s);
    EXPECT_EQ(count(u"sleep.allow"_s), 1);
    EXPECT_FALSE(logged(u"sleep preparation deadline reached; acknowledging sleep"_s));

    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

TEST_F(ClosedLidProgramTest, AnAgentWorkingOnTheScreenKeepsTheDisplaysAtCloseAndTheNextCloseAfterItSleepsThem)
{
    UserDefaults().setStrings(u"enabledComponentIDs"_s, {u"agentScreen"_s});
    // An agent that reports no tools is taken to need the screen while it works.
    mac.change(
        QByteArray(R"({"processes": [{"pid": 500, "ppid": 1, "comm": "aider", "args": ["aider"], "cpu": 40}]})"));
    Program orlune(Bundle::current().application(), {u"orlune://arm"_s});
    waitFor(u"armed"_s);
    waitFor(u"agent status: 1 working, 0 waiting, 0 unknown"_s);
    mac.set(u"lidClosed"_s, true);
    waitFor(u"agent screen auto: close keeps the displays for agents"_s);
    mac.set(u"lidClosed"_s, false);
    waitFor(u"lid state notification: closed -> open"_s);
    EXPECT_EQ(count(u"displays.sleep"_s), 0);

    mac.set(u"processes"_s, QJsonArray());
    waitFor(u"agent status: 0 working, 0 waiting, 0 unknown"_s);
    mac.set(u"lidClosed"_s, true);
    waitFor(u"agent screen auto: close sleeps the displays (no agent needs the screen)"_s);
    EXPECT_TRUE(eventually([&] { return mac.value(u"displaysAsleep") == true; }));
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

TEST_F(ClosedLidProgramTest, TiltingTheLidArmsForOneCloseAndReversingVoids)
{
    Program orlune(Bundle::current().application());
    waitFor(u"lid angle sensor connected; awaiting valid report"_s);
    tilt(120, 96, -3);
    waitFor(u"gesture: armed via tilt @99deg (closed 3deg)"_s);
    waitFor(u"armed"_s);
    tilt(100, 112, 4);
    waitFor(u"disarmed (the close gesture reversed)"_s);

    // Tilted all the way, the session lasts until the lid opens again.
    tilt(120, 0, -6);
    mac.set(u"lidClosed"_s, true);
    waitFor(u"closed-lid session started"_s);
    mac.set(u"lidClosed"_s, false);
    waitFor(u"disarmed (the lid opened)"_s);
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

TEST_F(ClosedLidProgramTest, TheCloseSoundTestSaysStartedOnlyWhenTheSoundReallyPlays)
{
    Program played(Bundle::current().application(), {u"--test-close-sound"_s});
    EXPECT_EQ(played.finish(), 0);
    EXPECT_TRUE(played.output().contains(u"audioPlaybackStarted=true outputMuted=false"_s)) << played.output();
    EXPECT_TRUE(played.output().startsWith(u"bundle="_s + Bundle::current().path()));

    // Queued, but never playing: no longer reported as started.
    mac.change(QByteArray(R"({"faults": {"sound.play": "fail"}})"));
    Program failed(Bundle::current().application(), {u"--test-close-sound"_s});
    EXPECT_EQ(failed.finish(), 1);
    EXPECT_TRUE(failed.output().contains(u"audioPlaybackStarted=false"_s)) << failed.output();
}

TEST_F(ClosedLidProgramTest, TheInputTapTestTellsRefusalFromMissingAccess)
{
    const std::vector<std::tuple<QByteArray, int, QString>> cases{
        {"{}", 0, u"PASS: Accessibility input-tap creation and activation work; listen-only, no input was blocked."_s},
        {R"({"faults": {"inputTap.create": "fail"}})", 1, u"Input tap creation was refused by macOS."_s},
        {R"({"faults": {"inputTap.enable": "fail"}})", 1, u"Input tap did not become active."_s},
        {R"({"accessibilityTrusted": false})", 2,
         u"Input tap unavailable: Orlune does not have Accessibility access."_s},
    };
    for (const auto &[machine, status, line] : cases) {
        mac.change(QByteArray(R"({"faults": {}, "accessibilityTrusted": true})"));
        mac.change(machine);
        Program test(Bundle::current().application(), {u"--test-input-tap"_s});
        EXPECT_EQ(test.finish(), status) << machine.toStdString();
        EXPECT_EQ(test.output().trimmed(), line);
    }
}

} // namespace

} // namespace orlune::test
