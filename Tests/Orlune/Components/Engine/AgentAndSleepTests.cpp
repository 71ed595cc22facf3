#include "Tests/Orlune/Components/Engine/EngineFixture.h"

#include "Orlune/Support/Diagnostics.h"

namespace orlune::test {

TEST_F(EngineTest, AgentNotificationsAnnounceEachWaitOnceAndNeverOneKeptQuiet)
{
    agents.wait(u"claude-1"_s);
    agents.wait(u"codex-2"_s);
    enable({u"agentNotifications"_s});
    pass(3s);
    EXPECT_TRUE(notifications.isEmpty()); // what waited already when it was switched on

    agents.work(u"claude-1"_s);
    pass(1.5s);
    agents.wait(u"claude-1"_s);
    probes.frontmost = {u"gemini-3"_s};
    agents.wait(u"gemini-3"_s);
    pass(3s);
    EXPECT_EQ(notifications, QStringList{u"claude needs you"_s});
    probes.frontmost.clear();
    pass(3s);
    EXPECT_EQ(notifications.count(u"gemini needs you"_s), 0);

    agents.finishedList = {{u"codex-2"_s, u"codex"_s, 2, false, false}};
    emit agents.finished(agents.finishedList);
    pass(3s);
    EXPECT_EQ(notifications.count(u"codex finished"_s), 1);

    defaults.set(u"agentNotifications.waiting"_s, false);
    agents.idle(u"claude-1"_s);
    pass(1.5s);
    agents.wait(u"claude-1"_s);
    pass(1.5s);
    EXPECT_EQ(notifications.count(u"claude needs you"_s), 1);
}

TEST_F(EngineTest, AgentScreenKeepsTheDisplayOnWhileArmedAgentsNeedIt)
{
    enable({u"agentScreen"_s});
    agents.screenNeeded = true;
    pass(1.5s);
    EXPECT_TRUE(mac.effects(u"assertion.create"_s).isEmpty()); // not armed
    power.arm();
    pass(1.5s);
    const auto displayHeld = [&] {
        const auto created = mac.effects(u"assertion.create"_s);
        const auto display = std::ranges::find_if(created, [](const QJsonObject &effect) {
            return effect[u"name"_s] == u"Orlune: keeping the screen usable for agents"_s;
        });
        if (display == created.end())
            return false;
        return std::ranges::none_of(mac.effects(u"assertion.release"_s),
                                    [&](const QJsonObject &effect) { return effect[u"id"_s] == (*display)[u"id"_s]; });
    };
    EXPECT_TRUE(displayHeld());
    agents.screenNeeded = false;
    pass(9s);
    EXPECT_TRUE(displayHeld());
    pass(3s);
    EXPECT_FALSE(displayHeld());
}

TEST_F(EngineTest, SleepWhenIdleDisarmsAClosedMacAndArmsAgainOnEachNewActivity)
{
    defaults.set(u"sleepWhenIdle.minutes"_s, 1);
    enable({u"sleepWhenIdle"_s});
    power.arm();
    closeLid();
    probes.sessions = 1; // an SSH session counts as work
    pass(120s);
    EXPECT_TRUE(power.isArmed());
    probes.sessions = 0;
    pass(62s);
    EXPECT_FALSE(power.isArmed());
    Diagnostics::drain();
    EXPECT_TRUE(logged(u"disarmed (nothing was working)"_s));

    agents.work(u"claude-1"_s); // with the lid closed: nothing
    pass(3s);
    EXPECT_FALSE(power.isArmed());

    for (int round = 0; round < 2; ++round) {
        agents.idle(u"claude-1"_s);
        openLid();
        pass(1.5s);
        agents.work(u"claude-1"_s);
        pass(1.5s);
        ASSERT_TRUE(power.isAutomaticOwner(u"sleepWhenIdle"_s)) << round;
        closeLid();
        agents.idle(u"claude-1"_s);
        pass(65s);
        ASSERT_FALSE(power.isArmed()) << round;
    }
}

TEST_F(EngineTest, TheSleepTimerFadesDisarmsAndAsksTheMacToSleep)
{
    defaults.set(u"sleepTimer.minutes"_s, 0); // one minute
    enable({u"sleepTimer"_s});
    power.arm();
    pass(1.5s);
    ASSERT_TRUE(probes.fading);
    pass(60s);
    EXPECT_FALSE(power.isArmed());
    EXPECT_TRUE(probes.fading); // the fade outlives the session
    EXPECT_EQ(probes.sleepRequests, 0);
    pass(6s);
    EXPECT_EQ(probes.sleepRequests, 1);

    probes.sleepAllowed = false;
    power.arm();
    pass(62s);
    pass(6s);
    EXPECT_EQ(probes.sleepRequests, 2);
    EXPECT_FALSE(probes.fading);
    Diagnostics::drain();
    EXPECT_TRUE(logged(u"sleep timer: sleep request refused; audio restored"_s));
}

TEST_F(EngineTest, TheSleepTimerLeavesASessionThatAnotherOwnerKeeps)
{
    enable({u"sleepTimer"_s, u"homeServer"_s});
    ASSERT_TRUE(power.isArmed());
    pass(1801.5s);
    EXPECT_TRUE(power.isArmed());
    pass(7s);
    EXPECT_EQ(probes.sleepRequests, 0);
    Diagnostics::drain();
    EXPECT_TRUE(logged(u"sleep timer: another owner kept the session armed; audio restored"_s));
}

TEST_F(EngineTest, BagCheckWarnsOnceAMinuteIntoAClosedUnarmedStretch)
{
    enable({u"bagCheck"_s});
    closeLid();
    pass(58s);
    openLid();
    pass(10s);
    EXPECT_FALSE(wasNotified(u"Bag Check"_s));

    closeLid();
    pass(62s);
    pass(120s);
    EXPECT_EQ(notifications.count(u"Bag Check"_s), 1);
    openLid();
    closeLid();
    pass(62s);
    EXPECT_EQ(notifications.count(u"Bag Check"_s), 2);
}

TEST_F(EngineTest, QuietCloseMutesTheDeviceAndKeepsARestoreThatFailed)
{
    enable({u"quietClose"_s});
    closeLid();
    EXPECT_TRUE(probes.muted);
    probes.audioWritable = false;
    openLid();
    EXPECT_TRUE(probes.muted);
    Diagnostics::drain();
    EXPECT_TRUE(logged(u"quiet close: previous output mute restore failed; retained for retry"_s));
    probes.audioWritable = true;
    closeLid(); // still ours: no second mute over the first
    openLid();
    EXPECT_FALSE(probes.muted);
}

TEST_F(EngineTest, LidShortcutsRunTheNamedShortcuts)
{
    defaults.set(u"lidShortcuts.close"_s, u"Dim Lights"_s);
    enable({u"lidShortcuts"_s});
    closeLid();
    openLid();
    EXPECT_EQ(probes.shortcuts, (QStringList{u"Dim Lights"_s, u""_s}));
}

TEST_F(EngineTest, SleepPreparationSwitchesPeripheralsOnlyForAClosedUnarmedMacOnce)
{
    enable({u"bluetoothOffWhileClosed"_s, u"ejectOnSleep"_s});
    defaults.setStrings(u"armWhenDriveConnects.volumeIDs"_s, {u"Backup"_s});
    probes.externalDisplay = true;
    closeLid();
    await(engine->prepareForSystemSleep());
    EXPECT_TRUE(probes.bluetoothOn);
    Diagnostics::drain();
    EXPECT_TRUE(logged(u"sleep preparation skipped: lidClosed=true armed=false externalDisplay=true"_s));

    probes.externalDisplay = false;
    probes.ejectFailures = {u"Photos"_s, u"Music"_s};
    auto first = engine->prepareForSystemSleep();
    auto second = engine->prepareForSystemSleep();
    await(std::move(first));
    await(std::move(second));
    EXPECT_FALSE(probes.bluetoothOn);
    EXPECT_EQ(probes.ejectRequests.size(), 1);
    EXPECT_EQ(probes.ejectRequests.value(0), QSet<QString>{u"Backup"_s});
    EXPECT_EQ(notifications.count(u"Eject on Sleep"_s), 1);

    engine->systemDidWake();
    EXPECT_TRUE(probes.bluetoothOn);
    EXPECT_EQ(probes.remounts, 1);
}

TEST_F(EngineTest, BluetoothComesBackWhenNoSleepFollows)
{
    enable({u"bluetoothOffWhileClosed"_s});
    closeLid();
    probes.bluetoothObeys = false;
    await(engine->prepareForSystemSleep());
    probes.bluetoothOn = false;
    pass(12s);
    Diagnostics::drain();
    EXPECT_TRUE(logged(u"bluetooth: no system sleep followed the request; restoring"_s));
    EXPECT_TRUE(logged(u"bluetooth restore requested but not confirmed; retaining ownership for retry"_s));
    probes.bluetoothObeys = true;
    pass(1.5s);
    EXPECT_TRUE(probes.bluetoothOn);
}

TEST_F(EngineTest, TheLidOpeningRestoresSessionSettingsButTouchId)
{
    enable({u"homeServer"_s});
    closeLid();
    EXPECT_GE(protectedSettings.sessionApplications, 1);
    openLid();
    EXPECT_TRUE(protectedSettings.sessionRestores.contains(u"lid open"_s));
}

} // namespace orlune::test
