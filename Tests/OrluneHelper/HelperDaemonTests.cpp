#include "Tests/OrluneHelper/HelperFixture.h"

#include "Shared/Foundation/Bundle.h"
#include "Shared/HelperProtocol/HelperFrame.h"
#include "Shared/HelperProtocol/HelperService.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>

namespace orlune::test {

using HelperDaemon = HelperFixture;

TEST_F(HelperDaemon, ServesEveryOperationToThePermittedClient)
{
    helper = startHelper();
    const HelperRequest ping = request(HelperOperation::ping);
    const auto pong = await(HelperConnection::performAsync(socketPath(), ping, 5s));
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->id, ping.id);
    EXPECT_EQ(pong->message, u"pong"_s);
    const HelperReply status = ok(request(HelperOperation::status));
    EXPECT_EQ(status.details[u"protocol"_s], u"5"_s);
    EXPECT_EQ(status.details[u"fanPercent"_s], u"supported"_s);
    EXPECT_EQ(status.details[u"lowPowerMode"_s], u"supported"_s);
    EXPECT_EQ(status.details[u"scheduleWake"_s], u"supported"_s);

    ok(setting(HelperOperation::lowPowerMode, true));
    EXPECT_EQ(mac.value(u"lowPowerMode"), 1);
    HelperRequest suppress = setting(HelperOperation::suppressWakeSources, true);
    ok(suppress);
    EXPECT_EQ(mac.value(u"batteryWakeSources")[u"powernap"], 0);
    HelperRequest fans = request(HelperOperation::fanPercent);
    fans.intValue = 30;
    EXPECT_EQ(ok(fans).details[u"exact"_s], u"yes"_s);
    EXPECT_EQ(mac.value(u"fans")[0][u"target"], 2640);
    ok(setting(HelperOperation::touchIDUnlock, false));
    EXPECT_EQ(mac.value(u"touchIDUnlock"), false);
    ok(setting(HelperOperation::bootOnLidOpen, false));
    EXPECT_EQ(mac.value(u"bootPreference"), u"%00"_s);
    ok(setting(HelperOperation::autoRestartAfterPowerLoss, true));
    EXPECT_EQ(mac.value(u"autoRestart"), 1);

    HelperRequest wake = request(HelperOperation::scheduleWake);
    wake.dateValue = std::floor(secondsSince1970(std::chrono::system_clock::now())) + 3600;
    ok(wake);
    const HelperReply wakes = ok(request(HelperOperation::wakeSchedules));
    EXPECT_EQ(wakes.details[u"count"_s], u"1"_s);
    HelperRequest cancel = request(HelperOperation::cancelWake);
    cancel.dateValue = wake.dateValue;
    ok(cancel);

    HelperRequest asked = request(HelperOperation::requestStatus);
    asked.requestID = suppress.id;
    EXPECT_EQ(ok(asked).details[u"request."_s + HelperUuid::text(suppress.id) + u".state"_s], u"succeeded"_s);

    ok(request(HelperOperation::restoreSession));
    EXPECT_EQ(mac.value(u"lowPowerMode"), 0);
    EXPECT_EQ(mac.value(u"touchIDUnlock"), true);
    ok(request(HelperOperation::restoreComponent, u"sleepMeansSleep"_s));
    ok(request(HelperOperation::restoreComponentLegacy, u"stayOffWhenOpened"_s));
    EXPECT_TRUE(mac.value(u"bootPreference").isUndefined());
    ok(request(HelperOperation::restoreAll));
    EXPECT_EQ(mac.value(u"autoRestart"), 0);
    EXPECT_EQ(mac.value(u"batteryWakeSources")[u"powernap"], 1);
    EXPECT_EQ(mac.value(u"fans")[0][u"mode"], 0);
    EXPECT_EQ(ok(request(HelperOperation::status)).details[u"leases"_s], QString());
}

} // namespace orlune::test

namespace orlune::test {

namespace {

QByteArray frameOf(const QByteArray &payload)
{
    return HelperFrame::encode(payload);
}

/// Closed or reset by the helper, rather than left waiting.
bool isClosedUnanswered(const Result<HelperReply> &reply)
{
    return !reply && reply.error().message != u"The helper did not reply in time."_s;
}

} // namespace

TEST_F(HelperDaemon, AClientThatIsNotInThePeerFileGetsNoReplyAndChangesNothing)
{
    writePeerFile("app=" + QByteArray(64, 'a') + "\nwatchdog=" + QByteArray(40, 'b') + "\n");
    helper = startHelper();
    const auto reply = perform(setting(HelperOperation::lowPowerMode, true), 5s);
    ASSERT_FALSE(reply);
    EXPECT_TRUE(isClosedUnanswered(reply));
    EXPECT_TRUE(mac.value(u"lowPowerMode").isUndefined());
    EXPECT_FALSE(QFile::exists(statePath(u"requests.json"_s)));
    EXPECT_TRUE(
        eventually([&] { return helperLogged(u"its executable is neither the application nor the watchdog"_s); }));
}

TEST_F(HelperDaemon, AProgramOfAnotherUserThanTheInstallerGetsNoReply)
{
    writePeerFile(u"app=%1\nuser=%2\n"_s.arg(ownHash()).arg(::getuid() + 1).toUtf8());
    helper = startHelper();
    EXPECT_FALSE(perform(setting(HelperOperation::lowPowerMode, true), 5s));
    EXPECT_TRUE(mac.value(u"lowPowerMode").isUndefined());
    EXPECT_TRUE(eventually(
        [&] { return helperLogged(u"user %1 is not the user who installed the helper"_s.arg(::getuid())); }));
}

TEST_F(HelperDaemon, BadFramesGetTheUndecodableReplyOrAClosedConnectionAndTheNextClientIsServed)
{
    helper = startHelper();
    auto connection = HelperConnection::open(socketPath(), 5s);
    ASSERT_TRUE(connection);
    const HelperRequest ping = request(HelperOperation::ping);
    QJsonObject strict = json(ping.encode());
    for (const auto &[key, value] :
         std::initializer_list<std::pair<QString, QJsonValue>>{{u"boolValue"_s, 1},
                                                               {u"intValue"_s, 50.5},
                                                               {u"operation"_s, u"sleepNow"_s},
                                                               {u"componentID"_s, QJsonValue()}}) {
        QJsonObject bad = strict;
        bad.insert(key, value);
        ASSERT_TRUE(connection->sendRaw(frameOf(Json::compact(bad)), 5s));
        const auto reply = connection->receive(5s);
        ASSERT_TRUE(reply) << key;
        EXPECT_FALSE(reply->ok);
        EXPECT_NE(reply->id, ping.id);
        EXPECT_EQ(reply->message, u"The helper received a request it could not decode."_s);
    }
    ASSERT_TRUE(connection->sendRaw(frameOf("not json at all"), 5s));
    EXPECT_FALSE(connection->receive(5s)->ok);
    // The same connection still serves a good request after bad ones.
    EXPECT_TRUE(connection->perform(ping, 5s)->ok);

    auto oversized = HelperConnection::open(socketPath(), 5s);
    ASSERT_TRUE(oversized->sendRaw(QByteArray::fromHex("7fffffff") + "{", 5s));
    EXPECT_TRUE(isClosedUnanswered(oversized->receive(5s)));

    // A connection that sends half a frame, or nothing at all, holds on no longer than one that is slow to send.
    auto halfSent = HelperConnection::open(socketPath(), 5s);
    ASSERT_TRUE(halfSent->sendRaw(frameOf(ping.encode()).first(10), 5s));
    auto idle = HelperConnection::open(socketPath(), 5s);
    ASSERT_TRUE(idle);
    EXPECT_EQ(ok(request(HelperOperation::status)).details[u"version"_s], u"1"_s);
    EXPECT_TRUE(isClosedUnanswered(halfSent->receive(20s)));
    EXPECT_TRUE(isClosedUnanswered(idle->receive(20s)));
}

TEST_F(HelperDaemon, QueriesAreAnsweredWhileMutationsHangAndAClientThatLeavesEndsNothing)
{
    helper = startHelper();
    const auto fanStatus = [&] { return ok(request(HelperOperation::status)).details[u"fanPercent.reason"_s]; };
    const auto state = [&](const HelperRequest &mutation) {
        HelperRequest asked = request(HelperOperation::requestStatus);
        asked.requestID = mutation.id;
        return ok(asked).details[u"request."_s + HelperUuid::text(mutation.id) + u".state"_s];
    };

    // A fan change that hangs holds the mutations for as long as it hangs, and those that come after it wait behind it.
    mac.setFault(u"smc.write"_s, u"hang"_s);
    auto fans = HelperConnection::open(socketPath(), 5s);
    ASSERT_TRUE(fans);
    HelperRequest fanChange = request(HelperOperation::fanPercent);
    fanChange.intValue = 50;
    ASSERT_TRUE(fans->sendRaw(frameOf(fanChange.encode()), 5s));
    EXPECT_TRUE(
        eventually([&] { return fanStatus() == u"fan control is busy with a change that has not finished"_s; }));
    mac.setFault(u"pmset.set"_s, u"hang"_s);
    std::vector<HelperConnection> waiting;
    std::vector<HelperRequest> lowPower;
    for (int count = 0; count < 3; ++count) {
        auto connection = HelperConnection::open(socketPath(), 5s);
        ASSERT_TRUE(connection);
        lowPower.push_back(setting(HelperOperation::lowPowerMode, true));
        ASSERT_TRUE(connection->sendRaw(frameOf(lowPower.back().encode()), 5s));
        waiting.push_back(std::move(*connection));
    }
    EXPECT_EQ(ok(request(HelperOperation::ping)).message, u"pong"_s);
    EXPECT_EQ(ok(request(HelperOperation::status)).details[u"lowPowerMode"_s], u"supported"_s);
    EXPECT_EQ(ok(request(HelperOperation::wakeSchedules)).details[u"count"_s], u"0"_s);
    EXPECT_EQ(state(fanChange), u"running"_s);

    // Once the fans answer, the low power changes take their turns, and hang in pmset; their clients leave meanwhile.
    mac.setFault(u"smc.write"_s, {});
    EXPECT_TRUE(eventually([&] {
        return std::ranges::any_of(lowPower, [&](const HelperRequest &each) { return state(each) == u"running"_s; });
    }));
    waiting.clear();
    mac.setFault(u"pmset.set"_s, {});
    EXPECT_TRUE(eventually([&] { return mac.value(u"lowPowerMode") == 1; }));
    EXPECT_EQ(state(fanChange), u"succeeded"_s);
    EXPECT_TRUE(ok(request(HelperOperation::ping)).ok);
    EXPECT_TRUE(helper->isRunning());
}

TEST_F(HelperDaemon, TakesTheSocketThatTheServiceManagerPasses)
{
    QDir().mkpath(QFileInfo(socketPath()).path());
    // The service manager passes on only the environment it is told to, and the simulated Mac must be part of it.
    Program manager(u"/usr/bin/systemd-socket-activate"_s,
                    {u"--listen="_s + socketPath(), u"--setenv=ORLUNE_SIMULATED_MAC"_s, u"--setenv=HOME"_s,
                     Bundle::current().helper()});
    // The socket's file is there a moment before it listens; the manager says when it does.
    ASSERT_TRUE(eventually([&] { return manager.errors().contains(u"Listening on "_s); })) << manager.errors();
    EXPECT_EQ(ok(request(HelperOperation::ping)).message, u"pong"_s);
    EXPECT_EQ(ok(setting(HelperOperation::lowPowerMode, true)).message, u"Low power mode enabled."_s);
    EXPECT_EQ(mac.value(u"lowPowerMode"), 1);
}

TEST_F(HelperDaemon, RefusesToStartButAsRootWithAnIdentityAndStopsOnSignal)
{
    mac.change(u"helperUserID"_s, 501);
    Program notRoot(Bundle::current().helper());
    EXPECT_EQ(notRoot.finish(), 78);
    const QStringList lines = notRoot.errors().trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(u"]: refusing to start: effective uid 501, expected 0 (root)"_s)) << lines[0];

    mac.change(u"helperUserID"_s, 0);
    for (const QByteArray &peerFile :
         {QByteArray("app=tooShort\n"), QByteArray("# app=" + QByteArray(64, 'a') + "\n")}) {
        writePeerFile(peerFile);
        Program noIdentity(Bundle::current().helper());
        EXPECT_EQ(noIdentity.finish(), 78);
        EXPECT_TRUE(noIdentity.errors().contains(
            u"refusing to listen: no certificate or ad-hoc cdhash peer identity is installed"_s));
    }
    writePeerFile(u"app=%1\n"_s.arg(ownHash()).toUtf8());
    QFile::setPermissions(systemPath(HelperService::peerConfigPath),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup | QFile::ReadGroup);
    EXPECT_EQ(Program(Bundle::current().helper()).finish(), 78);

    QFile::setPermissions(systemPath(HelperService::peerConfigPath), QFile::ReadOwner | QFile::WriteOwner);
    helper = startHelper();
    helper->sendSignal(SIGTERM);
    EXPECT_EQ(helper->finish(), 0);
    EXPECT_TRUE(helper->errors().trimmed().endsWith(u"stopping on signal 15"_s));
}

} // namespace orlune::test
