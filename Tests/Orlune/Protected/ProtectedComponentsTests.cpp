#include "Orlune/Protected/PasswordAfterCloseController.h"
#include "Orlune/Protected/ProtectedComponents.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Lid/ScreenLock.h"
#include "Tests/Orlune/Protected/FakeHelperChannel.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Testing.h"

#include <QJsonArray>
#include <QThread>

namespace orlune::test {

namespace {

using namespace ProtectedComponentPolicy;

class FakeScreenLock final : public platform::ScreenLock {
public:
    std::optional<int> lockNow() override
    {
        ++locks;
        locked = true;
        return 0;
    }
    std::optional<bool> isLocked() const override { return locked; }

    std::optional<bool> locked = false;
    int locks = 0;
};

HelperReply refused(const HelperRequest &request, const QString &message)
{
    return {request.id, false, message, {}};
}

class ProtectedComponentsTest : public ::testing::Test {
protected:
    QStringList restored() const
    {
        QStringList ids;
        for (const HelperRequest &request : helper.sent(HelperOperation::restoreComponent))
            ids.append(request.componentID);
        return ids;
    }

    ManualClock clock;
    UserDefaults defaults;
    FakeHelperChannel helper;
    ProtectedComponents::Session session{{}, true, true, true, false, false};
    std::optional<double> processorPercent;
    ProtectedComponents protectedComponents{
        {clock, defaults, helper, [this] { return session; }, [this] { return processorPercent; }}};
};

TEST_F(ProtectedComponentsTest, ApplyingAtEveryTickAsksOnceAndBacksOffAfterAFailure)
{
    helper.answer = [](const HelperRequest &request) {
        return request.componentID == u"sleepMeansSleep" ? refused(request, u"pmset failed"_s)
                                                         : HelperReply{request.id, true, u"ok"_s, {}};
    };
    const QList<Step> plan = persistentPlan({u"sleepMeansSleep"_s, u"stayOffWhenOpened"_s});
    for (int tick = 0; tick < 3; ++tick) {
        protectedComponents.apply(plan);
        clock.settle();
    }
    EXPECT_EQ(helper.sent(HelperOperation::bootOnLidOpen).size(), 1);
    EXPECT_EQ(helper.sent(HelperOperation::bootOnLidOpen).constFirst().boolValue, false);
    EXPECT_EQ(helper.sent(HelperOperation::suppressWakeSources).size(), 1);
    EXPECT_TRUE(protectedComponents.isApplied(u"stayOffWhenOpened"_s));
    EXPECT_FALSE(protectedComponents.isApplied(u"sleepMeansSleep"_s));

    clock.advance(ProtectedComponents::firstRetry);
    protectedComponents.apply(plan);
    clock.settle();
    EXPECT_EQ(helper.sent(HelperOperation::suppressWakeSources).size(), 2);
    // The second failure waits twice as long.
    clock.advance(ProtectedComponents::firstRetry);
    protectedComponents.apply(plan);
    clock.settle();
    EXPECT_EQ(helper.sent(HelperOperation::suppressWakeSources).size(), 2);
}

TEST_F(ProtectedComponentsTest, HomeServerAsksNothingOfAHelperThatIsNotThereAndSaysWhyOnce)
{
    helper.supported = false;
    helper.reason = u"The privileged helper is not installed."_s;
    const QList<Step> plan = persistentPlan({u"homeServer"_s});
    const HelperOperation autoRestart = ProtectedComponentPolicy::operation(plan.constFirst().action);
    for (int round = 0; round < 3; ++round) {
        protectedComponents.apply(plan);
        clock.settle();
        clock.advance(ProtectedComponents::longestRetry);
    }
    EXPECT_TRUE(helper.sent(autoRestart).isEmpty());
    EXPECT_EQ(
        logMessages().count(u"protected settings: not applying homeServer: The privileged helper is not installed."_s),
        1);

    helper.supported = true;
    protectedComponents.apply(plan);
    clock.settle();
    EXPECT_EQ(helper.sent(autoRestart).size(), 1);
    EXPECT_TRUE(protectedComponents.isApplied(u"homeServer"_s));
}

TEST_F(ProtectedComponentsTest, AsksTheHelperNothingThatTheMachineLacks)
{
    // A Linux laptop: the helper sets its low-power profile, and has nothing else of a Mac's to set.
    const auto lacking = platform::Facilities::all().without(
        {platform::Facility::fans, platform::Facility::touchID, platform::Facility::bootOnLidOpen,
         platform::Facility::wakeSources, platform::Facility::restartAfterPowerLoss});
    ProtectedComponents onLinux{{clock, defaults, helper, [this] { return session; }, [] { return 100.0; }, lacking}};
    QList<Step> everyStep;
    for (const QString &id : {u"lowPowerWhileClosed"_s, u"fanBoost"_s, u"passwordAfterClose"_s, u"sleepMeansSleep"_s,
                              u"stayOffWhenOpened"_s, u"homeServer"_s})
        everyStep.append(*step(id));
    for (int round = 0; round < 3; ++round) {
        onLinux.apply(everyStep);
        clock.settle();
        clock.advance(ProtectedComponents::longestRetry);
    }
    ASSERT_EQ(helper.requests.size(), 1);
    EXPECT_EQ(helper.requests.constFirst().operation, HelperOperation::lowPowerMode);
    EXPECT_TRUE(helper.asked.isEmpty()) << "Home Server does not ask whether it may set a restart after power loss";
    EXPECT_TRUE(logMessages().filter(u"homeServer"_s).isEmpty());
    EXPECT_FALSE(onLinux.isApplied(u"homeServer"_s));
}

TEST_F(ProtectedComponentsTest, RestoresKeepARefusedLeaseAndTreatNoSavedSettingsAsDone)
{
    protectedComponents.apply(persistentPlan({u"sleepMeansSleep"_s, u"stayOffWhenOpened"_s, u"homeServer"_s}));
    clock.settle();
    helper.answer = [](const HelperRequest &request) {
        if (request.componentID == u"sleepMeansSleep")
            return refused(request, u"pmset refused the write. The saved lease is retained."_s);
        if (request.componentID == u"homeServer")
            return refused(request, u"No saved settings were recorded for component homeServer."_s);
        return HelperReply{request.id, true, u"restored"_s, {}};
    };
    for (const QString &id : {u"sleepMeansSleep"_s, u"stayOffWhenOpened"_s, u"homeServer"_s})
        protectedComponents.restore(id, u"component disabled"_s);
    clock.settle();
    EXPECT_TRUE(protectedComponents.isApplied(u"sleepMeansSleep"_s));
    EXPECT_FALSE(protectedComponents.isApplied(u"stayOffWhenOpened"_s));
    EXPECT_FALSE(protectedComponents.isApplied(u"homeServer"_s));
    EXPECT_TRUE(logged(u"protected settings: could not restore sleepMeansSleep (component disabled); the saved "
                       u"setting is kept: pmset refused the write. The saved lease is retained."_s));
}

TEST_F(ProtectedComponentsTest, AClosedSessionAppliesItsPlanAndTheFansFollowTheWork)
{
    session.enabled = {u"lowPowerWhileClosed"_s, u"fanBoost"_s};
    defaults.set(u"fanBoost.percent"_s, 70);
    helper.answer = [](const HelperRequest &request) {
        return HelperReply{request.id, true, u"ok"_s, {{u"leases"_s, QString()}, {u"protocol"_s, u"5"_s}}};
    };
    protectedComponents.startSessionApplication();
    clock.settle();
    ASSERT_EQ(helper.sent(HelperOperation::lowPowerMode).size(), 1);
    EXPECT_EQ(helper.sent(HelperOperation::lowPowerMode).constFirst().boolValue, true);
    EXPECT_TRUE(helper.sent(HelperOperation::fanPercent).isEmpty()); // at rest: the fans stay automatic

    session.busy = true;
    protectedComponents.startSessionApplication();
    clock.settle();
    protectedComponents.startSessionApplication();
    clock.settle();
    ASSERT_EQ(helper.sent(HelperOperation::fanPercent).size(), 1);
    EXPECT_EQ(helper.sent(HelperOperation::fanPercent).constFirst().intValue, 70);

    session.busy = false;
    processorPercent = 100.0 * QThread::idealThreadCount(); // no agent works, but the processor does
    protectedComponents.startSessionApplication();
    clock.settle();
    EXPECT_EQ(helper.sent(HelperOperation::fanPercent).size(), 1);
    processorPercent = std::nullopt;
    protectedComponents.startSessionApplication();
    clock.settle();
    ASSERT_EQ(helper.sent(HelperOperation::fanPercent).size(), 2);
    EXPECT_EQ(helper.sent(HelperOperation::fanPercent).constLast().intValue, 0);
    EXPECT_EQ(helper.sent(HelperOperation::lowPowerMode).size(), 1);
    EXPECT_EQ(helper.sent(HelperOperation::status).size(), 1);

    protectedComponents.restoreSessionScoped(u"session ended"_s, {});
    clock.settle();
    EXPECT_TRUE(restored().contains(u"fanBoost"_s));
    EXPECT_TRUE(restored().contains(u"lowPowerWhileClosed"_s));
}

TEST_F(ProtectedComponentsTest, LaunchRestoresWhatAnEarlierRunLeftAndAsksAboutUncertainRequests)
{
    const QUuid lost = QUuid::createUuid();
    defaults.set(u"protectedComponents.uncertain"_s,
                 QJsonObject{{HelperUuid::text(lost),
                              QJsonObject{{u"componentID"_s, u"lowPowerWhileClosed"_s}, {u"kind"_s, u"apply"_s}}}});
    session = {{u"stayOffWhenOpened"_s}, false, false, true, false, false};
    helper.answer = [&](const HelperRequest &request) {
        if (request.operation == HelperOperation::status)
            return HelperReply{request.id,
                               true,
                               u"status"_s,
                               {{u"protocol"_s, u"5"_s},
                                {u"leases"_s, u"fanBoost,homeServer,lowPowerWhileClosed,passwordAfterClose"_s}}};
        if (request.operation == HelperOperation::requestStatus)
            return HelperReply{request.id,
                               true,
                               u"Request is succeeded."_s,
                               {{u"request."_s + HelperUuid::text(lost) + u".state"_s, u"succeeded"_s}}};
        return HelperReply{request.id, true, u"ok"_s, {}};
    };
    test::await(protectedComponents.bootstrap());
    clock.settle();
    ASSERT_EQ(helper.sent(HelperOperation::requestStatus).size(), 1);
    EXPECT_EQ(helper.sent(HelperOperation::requestStatus).constFirst().requestID, lost);
    EXPECT_FALSE(defaults.contains(u"protectedComponents.uncertain"_s));
    QStringList back = restored();
    back.sort();
    // Touch ID waits for the password-after-close controller; the enabled persistent component is applied.
    EXPECT_EQ(back, (QStringList{u"fanBoost"_s, u"homeServer"_s, u"lowPowerWhileClosed"_s}));
    EXPECT_EQ(helper.sent(HelperOperation::bootOnLidOpen).size(), 1);
}

TEST_F(ProtectedComponentsTest, AnUnknownOutcomeCountsAsAppliedAndIsRemembered)
{
    helper.answer = [](const HelperRequest &request) {
        return HelperReply{request.id, false, u"timed out"_s, {{u"outcome"_s, u"unknown"_s}}};
    };
    protectedComponents.apply(persistentPlan({u"homeServer"_s}));
    clock.settle();
    EXPECT_TRUE(protectedComponents.isApplied(u"homeServer"_s));
    const QJsonObject uncertain = defaults.value(u"protectedComponents.uncertain"_s).toObject();
    ASSERT_EQ(uncertain.size(), 1);
    EXPECT_EQ(uncertain.begin()->toObject().value(u"componentID"_s), u"homeServer"_s);
}

TEST_F(ProtectedComponentsTest, DeletingRestoresEverythingAndSaysWhetherAnythingIsLeft)
{
    helper.answer = [](const HelperRequest &request) {
        if (request.operation == HelperOperation::status)
            return HelperReply{request.id, true, u"status"_s, {{u"leases"_s, u"fanBoost,sleepMeansSleep"_s}}};
        if (request.componentID == u"sleepMeansSleep")
            return refused(request, u"pmset failed"_s);
        return HelperReply{request.id, true, u"ok"_s, {}};
    };
    auto first = protectedComponents.restoreEverythingBeforeDelete(2s);
    clock.advance(3s);
    EXPECT_FALSE(test::await(std::move(first)));
    EXPECT_TRUE(restored().contains(u"fanBoost"_s));
    EXPECT_TRUE(restored().contains(u"sleepMeansSleep"_s));

    helper.answer = [](const HelperRequest &request) {
        return HelperReply{request.id, true, u"ok"_s, {{u"leases"_s, QString()}}};
    };
    auto second = protectedComponents.restoreEverythingBeforeDelete(2s);
    clock.advance(3s);
    EXPECT_TRUE(test::await(std::move(second)));
}

class PasswordAfterCloseTest : public ProtectedComponentsTest {
protected:
    std::unique_ptr<PasswordAfterCloseController> makeController()
    {
        return std::make_unique<PasswordAfterCloseController>(PasswordAfterCloseController::Dependencies{
            clock, defaults, protectedComponents, screenLock, [this] { return externalDisplay; }, [] { return true; }});
    }

    FakeScreenLock screenLock;
    bool externalDisplay = false;
    std::unique_ptr<PasswordAfterCloseController> controller = makeController();
};

TEST_F(PasswordAfterCloseTest, TouchIDComesBackOnlyOnceTheScreenIsKnownUnlocked)
{
    controller->lidDidClose();
    clock.settle();
    EXPECT_EQ(screenLock.locks, 1);
    ASSERT_EQ(helper.sent(HelperOperation::touchIDUnlock).size(), 1);
    EXPECT_EQ(helper.sent(HelperOperation::touchIDUnlock).constFirst().boolValue, false);
    EXPECT_EQ(controller->phase(), PasswordAfterCloseController::Phase::closed);

    controller->lidDidOpen();
    clock.advance(3s);
    EXPECT_TRUE(restored().isEmpty());
    screenLock.locked = std::nullopt; // unknown is not unlocked
    clock.advance(3s);
    EXPECT_TRUE(restored().isEmpty());

    screenLock.locked = false;
    clock.advance(1s);
    EXPECT_EQ(restored(), QStringList{u"passwordAfterClose"_s});
    EXPECT_EQ(controller->phase(), PasswordAfterCloseController::Phase::idle);
}

TEST_F(PasswordAfterCloseTest, ARelaunchHandsBackWhatTheLastRunCouldNot)
{
    controller->lidDidClose();
    clock.settle();
    // Quitting while locked leaves Touch ID off, and the coordinator's restore at quit skips it as well.
    controller->didQuit();
    protectedComponents.restoreSessionScoped(u"app quit"_s, {});
    clock.settle();
    EXPECT_TRUE(restored().isEmpty());

    controller = makeController();
    test::await(controller->didLaunch());
    clock.advance(2s);
    EXPECT_TRUE(restored().isEmpty());
    screenLock.locked = false;
    clock.advance(1s);
    EXPECT_EQ(restored(), QStringList{u"passwordAfterClose"_s});
}

TEST_F(PasswordAfterCloseTest, AnExternalDisplayLeavesTheCloseAloneUnlessAskedOtherwise)
{
    externalDisplay = true;
    controller->lidDidClose();
    clock.settle();
    EXPECT_EQ(screenLock.locks, 0);
    EXPECT_TRUE(helper.sent(HelperOperation::touchIDUnlock).isEmpty());

    defaults.set(u"passwordAfterClose.externalDisplay"_s, true);
    defaults.set(u"passwordAfterClose.immediate"_s, false);
    controller->lidDidClose();
    clock.settle();
    EXPECT_EQ(screenLock.locks, 0);
    EXPECT_EQ(helper.sent(HelperOperation::touchIDUnlock).size(), 1);
}

} // namespace

} // namespace orlune::test
