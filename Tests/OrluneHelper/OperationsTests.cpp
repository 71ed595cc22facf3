#include "OrluneHelper/Operations/Operations.h"
#include "Platform/Simulated/Services/SimulatedHelperHost.h"
#include "Shared/HelperProtocol/HelperService.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <QDir>

namespace orlune::test {

namespace {

using helper::BackupStore;
using helper::Operations;
using helper::RequestJournal;

/// The helper's operations in this process, on a simulated Mac.
class HelperOperationsTest : public ::testing::Test {
protected:
    HelperRequest make(HelperOperation operation, const QString &componentID = {}) const
    {
        return HelperRequest(operation, componentID);
    }

    HelperReply set(HelperOperation operation, bool value, const QString &componentID = {})
    {
        HelperRequest request(operation, componentID);
        request.boolValue = value;
        return operations.perform(request);
    }

    HelperReply fans(qint64 percent, const QString &componentID = {})
    {
        HelperRequest request(HelperOperation::fanPercent, componentID);
        request.intValue = percent;
        return operations.perform(request);
    }

    QList<BackupStore::Entry> leases() const { return *BackupStore(directory).list(); }

    std::optional<RequestJournal::Record> record(const QUuid &id) const
    {
        return *RequestJournal(directory).record(id);
    }

    TestMac mac;
    QString directory = mac.directory() + HelperService::stateDirectoryPath;
    std::unique_ptr<platform::HelperHost> host = platform::makeSimulatedHelperHost(mac);
    Operations operations{*host, directory};
};

TEST_F(HelperOperationsTest, RefusesBadArgumentsBeforeAnythingIsJournaled)
{
    const auto withInt = [](std::optional<qint64> value) {
        HelperRequest request(HelperOperation::fanPercent);
        request.intValue = value;
        return request;
    };
    const auto withBool = [](HelperOperation operation, std::optional<bool> value, const QString &componentID = {}) {
        HelperRequest request(operation, componentID);
        request.boolValue = value;
        return request;
    };
    const std::pair<HelperRequest, QString> refusals[]{
        {withBool(HelperOperation::lowPowerMode, {}), u"lowPowerMode requires a boolean value."_s},
        {withBool(HelperOperation::suppressWakeSources, false),
         u"suppressWakeSources requires true; use restoreComponent to undo it."_s},
        {withInt({}), u"fanPercent requires 30...100, or 0 for automatic control."_s},
        {withInt(29), u"fanPercent must be 30...100 (0 restores automatic control)."_s},
        {withInt(101), u"fanPercent must be 30...100 (0 restores automatic control)."_s},
        {withInt(-5), u"fanPercent must be 30...100 (0 restores automatic control)."_s},
        {withBool(HelperOperation::restoreComponent, {}),
         u"restoreComponent requires a non-empty, well-formed component identifier."_s},
        {withBool(HelperOperation::touchIDUnlock, true, QString(129, u'x')),
         u"The component identifier is missing or malformed."_s},
        {withBool(HelperOperation::bootOnLidOpen, true, u" lead"_s),
         u"The component identifier is missing or malformed."_s},
        {withBool(HelperOperation::autoRestartAfterPowerLoss, true, u"tab\there"_s),
         u"The component identifier is missing or malformed."_s},
    };
    for (const auto &[request, message] : refusals) {
        const HelperReply reply = operations.perform(request);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.message, message);
        EXPECT_FALSE(record(request.id)) << message;
    }
    EXPECT_TRUE(mac.effects().isEmpty());
}

TEST_F(HelperOperationsTest, AFailedSecondWriteKeepsTheLeaseRestorable)
{
    ASSERT_TRUE(set(HelperOperation::touchIDUnlock, false).ok);
    ASSERT_TRUE(set(HelperOperation::lowPowerMode, true).ok);

    mac.setFault(u"bioutil.write"_s, u"fail"_s);
    mac.setFault(u"pmset.set"_s, u"fail"_s);
    const HelperReply touchID = set(HelperOperation::touchIDUnlock, true);
    EXPECT_EQ(touchID.message, u"bioutil could not change system Touch ID unlock: bioutil: simulated failure"_s);
    EXPECT_FALSE(set(HelperOperation::lowPowerMode, false).ok);
    for (const BackupStore::Entry &lease : leases())
        EXPECT_EQ(lease.written, lease.operation == u"lowPowerMode" ? u"1"_s : u"0"_s) << lease.operation;

    mac.setFault(u"bioutil.write"_s, {});
    mac.setFault(u"pmset.set"_s, {});
    EXPECT_TRUE(operations.perform(make(HelperOperation::restoreSession)).ok);
    EXPECT_EQ(mac.value(u"touchIDUnlock"), true);
    EXPECT_EQ(mac.value(u"lowPowerMode"), 0);
    EXPECT_TRUE(leases().isEmpty());
}

TEST_F(HelperOperationsTest, AFailedFanRequestPutsBackOnlyTheLeaseItTouched)
{
    ASSERT_TRUE(set(HelperOperation::lowPowerMode, true, u"fanBoost"_s).ok);
    ASSERT_TRUE(fans(50).ok);
    const QList<BackupStore::Entry> before = leases();

    mac.setFault(u"smc.write"_s, u"fail"_s);
    const HelperRequest failing = [] {
        HelperRequest request(HelperOperation::fanPercent);
        request.intValue = 80;
        return request;
    }();
    const HelperReply reply = operations.perform(failing);
    EXPECT_TRUE(reply.message.startsWith(u"Fan control failed: FanControl.setPercent(80) failed: "_s)) << reply.message;
    EXPECT_EQ(leases(), before);
    EXPECT_EQ(record(failing.id)->state, HelperRequestState::failedWithRecoveryLease);

    mac.setFault(u"smc.write"_s, {});
    const HelperReply restored = operations.perform(make(HelperOperation::restoreComponent, u"fanBoost"_s));
    EXPECT_TRUE(restored.ok) << restored.message;
    EXPECT_EQ(mac.value(u"fans")[0][u"mode"], 0);
    EXPECT_EQ(mac.value(u"lowPowerMode"), 0);

    // A first request that changes nothing leaves no lease behind, so the journal says nothing was changed.
    mac.setFault(u"smc.write"_s, u"fail"_s);
    const HelperRequest first = failing;
    HelperRequest again = first;
    again.id = QUuid::createUuid();
    EXPECT_FALSE(operations.perform(again).ok);
    EXPECT_TRUE(leases().isEmpty());
    EXPECT_EQ(record(again.id)->state, HelperRequestState::failedBeforeMutation);
}

TEST_F(HelperOperationsTest, JournalsEachOutcomeAndRefusesMutationsWithoutAJournal)
{
    mac.setFault(u"pmset.set"_s, u"fail"_s);
    const HelperRequest failing = [] {
        HelperRequest request(HelperOperation::lowPowerMode);
        request.boolValue = true;
        return request;
    }();
    EXPECT_FALSE(operations.perform(failing).ok);
    HelperRequest asked = make(HelperOperation::requestStatus);
    asked.requestID = failing.id;
    const HelperReply status = operations.perform(asked);
    const QString prefix = u"request."_s + HelperUuid::text(failing.id);
    EXPECT_EQ(status.message, u"Request "_s + HelperUuid::text(failing.id) + u" is failedWithRecoveryLease."_s);
    EXPECT_EQ(status.details[prefix + u".lease"_s], u"lowPowerWhileClosed"_s);
    EXPECT_TRUE(operations.perform(failing).message.contains(
        u"is already recorded as failedWithRecoveryLease for operation 'lowPowerMode'; refusing to run a second "_s));

    const HelperRequest itself = make(HelperOperation::requestStatus);
    EXPECT_EQ(operations.perform(itself).details[u"request."_s + HelperUuid::text(itself.id) + u".state"_s],
              u"unknown"_s);
    EXPECT_TRUE(mac.effects(u"pmset.set"_s).isEmpty());

    QFile::remove(directory + u"/requests.json"_s);
    QDir().mkpath(directory + u"/requests.json"_s);
    mac.setFault(u"pmset.set"_s, {});
    const HelperRequest refused = failing;
    HelperRequest fresh = refused;
    fresh.id = QUuid::createUuid();
    const HelperReply reply = operations.perform(fresh);
    EXPECT_EQ(reply.message,
              u"Refusing to run lowPowerMode: the request journal could not record it ("_s + directory
                  + u"/requests.json is a directory, not a request journal.). No setting was changed. "
                    u"Query requestStatus with this request's UUID before retrying."_s);
    EXPECT_TRUE(mac.effects(u"pmset.set"_s).isEmpty());
    EXPECT_EQ(operations.perform(make(HelperOperation::ping)).message, u"pong"_s);
}

TEST_F(HelperOperationsTest, StartUpArchivesAnUnreadableJournalAndRebuildsItFromTheLeases)
{
    ASSERT_TRUE(set(HelperOperation::suppressWakeSources, true).ok);
    ASSERT_TRUE(set(HelperOperation::touchIDUnlock, false).ok);
    writeFile(directory + u"/requests.json"_s, "{ broken");
    const QString line = operations.recoverJournalAtStartup();
    EXPECT_TRUE(line.startsWith(u"request journal was unusable (Could not parse "_s)) << line;
    EXPECT_TRUE(line.endsWith(u"rebuilt 2 recovery record(s) from saved leases, skipped 0 unrepairable lease(s)"_s))
        << line;
    const QStringList archives = QDir(directory).entryList({u"requests.corrupt-*.json"_s});
    ASSERT_EQ(archives.size(), 1);
    EXPECT_EQ(readFile(directory + u'/' + archives[0]), "{ broken");
    EXPECT_EQ(operations.recoverJournalAtStartup(), u"request journal: no interrupted requests to recover"_s);
}

TEST_F(HelperOperationsTest, RestoresComponentsOneByOneAndKeepsWhatWasChangedOutside)
{
    ASSERT_TRUE(set(HelperOperation::lowPowerMode, true, u"first"_s).ok);
    ASSERT_TRUE(set(HelperOperation::bootOnLidOpen, false, u"first"_s).ok);
    ASSERT_TRUE(set(HelperOperation::touchIDUnlock, false, u"second"_s).ok);

    const HelperReply session = operations.perform(make(HelperOperation::restoreSession));
    EXPECT_EQ(session.message, u"Restored 2 session components."_s);
    EXPECT_EQ(session.details[u"first"_s], u"restored; backup record retained for persistent settings"_s);
    EXPECT_EQ(leases().size(), 2);

    ASSERT_TRUE(set(HelperOperation::touchIDUnlock, false, u"second"_s).ok);
    mac.change(u"touchIDUnlock"_s, true);
    const HelperReply all = operations.perform(make(HelperOperation::restoreAll));
    EXPECT_FALSE(all.ok);
    EXPECT_EQ(all.message, u"Restored 1 of 2 components; failed: second."_s);
    EXPECT_EQ(all.details[u"second"_s],
              u"failed: touchIDUnlock.system.v1: System Touch ID ownership mismatch: current value differs from "
              u"saved written value; refusing to overwrite an external change. The lease is retained."_s);
    EXPECT_TRUE(mac.value(u"bootPreference").isUndefined());
    ASSERT_EQ(leases().size(), 1);
    EXPECT_EQ(leases()[0].componentID, u"second"_s);
    EXPECT_EQ(operations.perform(make(HelperOperation::restoreComponent, u"nobody"_s)).message,
              u"No saved settings were recorded for component nobody."_s);
}

TEST_F(HelperOperationsTest, StatusSaysWhatThisMacSupportsAndWhy)
{
    ASSERT_TRUE(set(HelperOperation::lowPowerMode, true, u"homeServer"_s).ok);
    ASSERT_TRUE(fans(40).ok);
    ASSERT_TRUE(fans(0).ok);
    mac.change(R"({"faults": {"smc": "missing", "bioutil": "missing"}, "autoRestart": null,
                   "batteryWakeSources": {}})");
    const HelperReply status = operations.perform(make(HelperOperation::status));
    const QMap<QString, QString> expected{
        {u"leases"_s, u"fanBoost,homeServer"_s},
        {u"fan"_s, u"no"_s},
        {u"fanPercent.reason"_s, u"AppleSMC is not available on this Mac."_s},
        {u"bioutil"_s, u"no"_s},
        {u"touchIDUnlock.reason"_s, u"bioutil did not report a readable Touch ID setting"_s},
        {u"autoRestartAfterPowerLoss.reason"_s, u"pmset does not report autorestart on this Mac"_s},
        {u"suppressWakeSources.reason"_s,
         u"pmset does not report battery powernap, proximitywake or womp on this Mac"_s},
        {u"lowPowerMode"_s, u"supported"_s},
        {u"bootOnLidOpen"_s, u"supported"_s},
        {u"scheduleWake"_s, u"supported"_s},
        {u"restoreModule"_s, u"supported"_s},
    };
    for (auto entry = expected.begin(); entry != expected.end(); ++entry)
        EXPECT_EQ(status.details.value(entry.key()), entry.value()) << entry.key();
    EXPECT_FALSE(status.details.contains(u"lowPowerMode.reason"_s));
}

} // namespace

} // namespace orlune::test
