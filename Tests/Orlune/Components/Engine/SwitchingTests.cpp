#include "Tests/Orlune/Components/Engine/EngineFixture.h"

#include "Orlune/Support/Diagnostics.h"

namespace orlune::test {

TEST_F(EngineTest, AnAbsentSetReadsAsTheDefaultFiveAndIsStoredOnlyOnceTheEngineStarts)
{
    engine->stop();
    defaults.remove(u"enabledComponentIDs"_s);
    const QSet<QString> standard{u"agentScreen"_s, u"agentStatus"_s, u"lidCloseSound"_s, u"capsLock"_s,
                                 u"alwaysOnPluggedIn"_s};
    EXPECT_EQ(engine->enabledIDs(), standard);
    EXPECT_TRUE(engine->isEnabled(u"capsLock"_s));
    EXPECT_FALSE(defaults.contains(u"enabledComponentIDs"_s)) << "a read writes nothing";
    engine->start();
    const QStringList stored = defaults.strings(u"enabledComponentIDs"_s).value_or(QStringList());
    EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()), standard);
}

TEST_F(EngineTest, AProtectedComponentWaitsForOneHelperAnswerAndALateOneChangesNothing)
{
    engine->setEnabled(u"fanBoost"_s, true);
    engine->setEnabled(u"fanBoost"_s, true);
    clock.settle();
    EXPECT_EQ(protectedSettings.gateRequests, 1);
    EXPECT_FALSE(engine->isEnabled(u"fanBoost"_s));

    engine->setEnabled(u"fanBoost"_s, false);
    protectedSettings.answer(true);
    clock.settle();
    EXPECT_FALSE(engine->isEnabled(u"fanBoost"_s));

    engine->setEnabled(u"sleepMeansSleep"_s, true);
    clock.settle();
    protectedSettings.answer(true);
    clock.settle();
    EXPECT_TRUE(engine->isEnabled(u"sleepMeansSleep"_s));
    EXPECT_GE(protectedSettings.persistentApplications, 1);

    engine->setEnabled(u"lowPowerWhileClosed"_s, true);
    clock.settle();
    protectedSettings.answer(false);
    clock.settle();
    EXPECT_FALSE(engine->isEnabled(u"lowPowerWhileClosed"_s));
    EXPECT_EQ(engine->enablementReason(u"lowPowerWhileClosed"_s), u"this Mac cannot do that"_s);

    engine->setEnabled(u"sleepMeansSleep"_s, false);
    EXPECT_EQ(protectedSettings.restored, QStringList{u"sleepMeansSleep"_s});
}

TEST_F(EngineTest, UnknownIdsAreIgnored)
{
    const QSet<QString> before = engine->enabledIDs();
    engine->setEnabled(u"custom:abc"_s, true);
    engine->setEnabled(u"CapsLock"_s, true);
    EXPECT_EQ(engine->enabledIDs(), before);
}

TEST_F(EngineTest, StartPrunesWhatCannotRunWithoutTheHelperAndStopKeepsTheSet)
{
    defaults.setStrings(
        u"enabledComponentIDs"_s,
        {u"cleaningLock"_s, u"fanBoost"_s, u"homeServer"_s, u"sleepUntilReset"_s, u"capsLock"_s, u"gone"_s});
    helper.installed = false;
    engine->start();
    const QSet<QString> kept{u"homeServer"_s, u"capsLock"_s};
    EXPECT_EQ(engine->enabledIDs(), kept);
    EXPECT_TRUE(accessories.capsLockWatching);
    engine->stop();
    EXPECT_EQ(engine->enabledIDs(), kept);
    EXPECT_FALSE(accessories.capsLockWatching);
    EXPECT_TRUE(protectedSettings.sessionRestores.contains(u"app quit"_s));
}

TEST_F(EngineTest, TheCleaningLockRunsOnlyWhileItsSwitchIsOn)
{
    struct Case {
        QJsonValue seconds;
        int locked;
    };
    for (const Case &c : {Case{5, 15}, Case{1000, 300}, Case{u"90"_s, 60}}) {
        defaults.set(u"cleaningLock.seconds"_s, c.seconds);
        accessories.lockSeconds.clear();
        enable({u"cleaningLock"_s});
        EXPECT_EQ(accessories.lockSeconds, QList<int>{c.locked});
        EXPECT_EQ(settings.cleaningLockMessage,
                  u"Cleaning lock started. Hold Escape for three seconds to finish early."_s);
        accessories.endCleaningLock(); // its time is up
        EXPECT_FALSE(engine->isEnabled(u"cleaningLock"_s));
        EXPECT_EQ(settings.cleaningLockMessage, u"Input is unlocked."_s);
    }

    accessories.lockSucceeds = false;
    enable({u"cleaningLock"_s});
    EXPECT_FALSE(engine->isEnabled(u"cleaningLock"_s));
    EXPECT_EQ(settings.cleaningLockMessage, u"The input could not be locked."_s);

    accessories.lockSucceeds = true;
    power.arm();
    engine->beginCleaningLock(60);
    EXPECT_FALSE(accessories.locked);
    EXPECT_EQ(settings.cleaningLockMessage,
              u"Disarm Orlune before locking input for cleaning. Your keyboard has not been locked."_s);
    power.disarm(u"you"_s);

    system.trusted = false;
    engine->beginCleaningLock(60);
    EXPECT_FALSE(engine->isEnabled(u"cleaningLock"_s));
    EXPECT_TRUE(permissions.isSettingUp(u"cleaningLock"_s));
    Diagnostics::drain();
    EXPECT_EQ(logMessages().count(u"component cleaningLock on"_s), 3);
}

TEST_F(EngineTest, TheGateTakesOverASwitchThatLacksItsPermission)
{
    system.trusted = false;
    engine->setEnabled(u"cleaningLock"_s, true);
    EXPECT_FALSE(engine->isEnabled(u"cleaningLock"_s));
    EXPECT_TRUE(permissions.isSettingUp(u"cleaningLock"_s));
    EXPECT_TRUE(accessories.lockSeconds.isEmpty());
}

TEST_F(EngineTest, KeepAwakeRunsWithTheLidOpenAndEndsForGoodWhenItCloses)
{
    defaults.set(u"keepAwake.minutes"_s, 0);
    enable({u"keepAwake"_s});
    KeepAwakeSnapshot snapshot = engine->keepAwakeSnapshot();
    EXPECT_TRUE(snapshot.active);
    EXPECT_EQ(snapshot.source, KeepAwakeSource::savedDefault);
    EXPECT_EQ(snapshot.durationMinutes, std::nullopt);
    EXPECT_EQ(snapshot.deadline, std::nullopt);
    EXPECT_TRUE(snapshot.durationKnown);
    EXPECT_EQ(snapshot.lastMenuMinutes, std::nullopt);
    EXPECT_FALSE(power.isArmed());

    const auto held = [&] {
        return mac.effects(u"assertion.create"_s).size() - mac.effects(u"assertion.release"_s).size();
    };
    EXPECT_EQ(held(), 2);
    defaults.set(u"keepAwake.keepScreenOn"_s, false);
    pass(1.5s);
    EXPECT_EQ(held(), 1);

    closeLid();
    EXPECT_FALSE(engine->isKeepingAwake());
    openLid();
    pass(3s);
    EXPECT_FALSE(engine->isKeepingAwake());

    engine->startKeepAwake(0, KeepAwakeSource::menu); // the menu passes none for indefinitely
    snapshot = engine->keepAwakeSnapshot();
    EXPECT_EQ(snapshot.lastMenuMinutes, 0);
    ASSERT_TRUE(snapshot.deadline);
    EXPECT_EQ(*snapshot.deadline, clock.now() + 60s);
    pass(61.5s);
    EXPECT_FALSE(engine->isKeepingAwake());
}

TEST_F(EngineTest, AKeepAwakeFromTheMenuEndsAtTheNextTickWhenTheComponentIsOff)
{
    engine->startKeepAwake(std::nullopt, KeepAwakeSource::menu);
    EXPECT_TRUE(engine->isKeepingAwake());
    pass(1.5s);
    EXPECT_FALSE(engine->isKeepingAwake());
}

namespace {

/// A machine with no fans the helper could drive, as on Linux, while the helper is installed and answers.
class FanlessEngineTest : public EngineTest {
protected:
    FanlessEngineTest() : EngineTest(platform::Facilities::all().without({platform::Facility::fans})) { }
};

} // namespace

TEST_F(FanlessEngineTest, AComponentWithoutItsHardwareIsNeitherSwitchedOnNorSetUpNorKept)
{
    enable({u"fanBoost"_s});
    EXPECT_FALSE(engine->isEnabled(u"fanBoost"_s));
    EXPECT_EQ(protectedSettings.gateRequests, 0) << "the helper is never asked to take it on";
    EXPECT_FALSE(permissions.setupPresented());
    EXPECT_EQ(engine->enablementReason(u"fanBoost"_s), engine->capability(u"fanBoost"_s).reason);
    EXPECT_EQ(engine->capability(u"fanBoost"_s).status, ComponentCapabilityStatus::unsupported);

    // One stored as on from elsewhere is dropped at the next start; the rest of the set stays.
    engine->stop();
    defaults.setStrings(u"enabledComponentIDs"_s, {u"fanBoost"_s, u"lowPowerWhileClosed"_s});
    engine->start();
    EXPECT_EQ(engine->enabledIDs(), QSet<QString>{u"lowPowerWhileClosed"_s});
}

} // namespace orlune::test
