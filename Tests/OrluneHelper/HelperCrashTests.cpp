#include "OrluneHelper/Stores/BackupStore.h"
#include "OrluneHelper/Wakes/WakeStore.h"
#include "Shared/HelperProtocol/HelperService.h"
#include "Tests/OrluneHelper/HelperFixture.h"
#include "Tests/Support/Testing.h"

#include <QDir>

#include <cmath>
#include <csignal>

namespace orlune::test {

namespace {

using helper::BackupStore;
using helper::WakeStore;

const QStringList settingKeys{u"lowPowerMode"_s,  u"autoRestart"_s,    u"batteryWakeSources"_s,
                              u"touchIDUnlock"_s, u"bootPreference"_s, u"wakeSchedule"_s,
                              u"fans"_s};

const double wakeTime = std::floor(secondsSince1970(std::chrono::system_clock::now())) + 7200;

HelperRequest make(HelperOperation operation, const QString &componentID = {})
{
    return HelperRequest(operation, componentID);
}

HelperRequest withBool(HelperOperation operation, bool value)
{
    HelperRequest request(operation);
    request.boolValue = value;
    return request;
}

HelperRequest withInt(HelperOperation operation, qint64 value)
{
    HelperRequest request(operation);
    request.intValue = value;
    return request;
}

HelperRequest withDate(HelperOperation operation, double value)
{
    HelperRequest request(operation);
    request.dateValue = value;
    return request;
}

/// One mutation to cut off at every call it makes of the machine, what comes before it, and how to undo it all.
struct CrashCase {
    const char *name;
    std::function<QList<HelperRequest>()> setup;
    std::function<HelperRequest()> mutation;
    std::function<QList<HelperRequest>()> restore;
};

void PrintTo(const CrashCase &crashCase, std::ostream *stream)
{
    *stream << crashCase.name;
}

QList<HelperRequest> none()
{
    return {};
}

QList<HelperRequest> restoring(const QString &componentID)
{
    return {make(HelperOperation::restoreComponent, componentID)};
}

const CrashCase crashCases[]{
    {"lowPowerMode", none, [] { return withBool(HelperOperation::lowPowerMode, true); },
     [] { return restoring(u"lowPowerWhileClosed"_s); }},
    {"suppressWakeSources", none, [] { return withBool(HelperOperation::suppressWakeSources, true); },
     [] { return restoring(u"sleepMeansSleep"_s); }},
    {"fanPercent", none, [] { return withInt(HelperOperation::fanPercent, 60); },
     [] { return restoring(u"fanBoost"_s); }},
    {"touchIDUnlock", none, [] { return withBool(HelperOperation::touchIDUnlock, false); },
     [] { return restoring(u"passwordAfterClose"_s); }},
    {"bootOnLidOpen", none, [] { return withBool(HelperOperation::bootOnLidOpen, false); },
     [] { return restoring(u"stayOffWhenOpened"_s); }},
    {"autoRestartAfterPowerLoss", none, [] { return withBool(HelperOperation::autoRestartAfterPowerLoss, true); },
     [] { return restoring(u"homeServer"_s); }},
    {"scheduleWake", none, [] { return withDate(HelperOperation::scheduleWake, wakeTime); },
     [] { return QList{withDate(HelperOperation::cancelWake, wakeTime)}; }},
    {"cancelWake", [] { return QList{withDate(HelperOperation::scheduleWake, wakeTime)}; },
     [] { return withDate(HelperOperation::cancelWake, wakeTime); },
     [] { return QList{withDate(HelperOperation::cancelWake, wakeTime)}; }},
    {"restoreComponent",
     [] {
         return QList{withBool(HelperOperation::touchIDUnlock, false), withInt(HelperOperation::fanPercent, 80)};
     },
     [] { return make(HelperOperation::restoreComponent, u"passwordAfterClose"_s); },
     [] { return QList{make(HelperOperation::restoreAll)}; }},
    {"restoreSession",
     [] {
         return QList{withBool(HelperOperation::lowPowerMode, true), withInt(HelperOperation::fanPercent, 45)};
     },
     [] { return make(HelperOperation::restoreSession); }, [] { return QList{make(HelperOperation::restoreAll)}; }},
    {"restoreAll",
     [] {
         return QList{withBool(HelperOperation::suppressWakeSources, true),
                      withBool(HelperOperation::bootOnLidOpen, false)};
     },
     [] { return make(HelperOperation::restoreAll); }, [] { return QList{make(HelperOperation::restoreAll)}; }},
};

class HelperCrash : public HelperFixture, public ::testing::WithParamInterface<CrashCase> {
protected:
    QJsonObject settings() const
    {
        QJsonObject found;
        for (const QString &key : settingKeys)
            if (const QJsonValue value = mac.value(key); !value.isUndefined())
                found.insert(key, value);
        return found;
    }

    void resetMachine()
    {
        helper.reset();
        QDir(systemPath(HelperService::stateDirectoryPath)).removeRecursively();
        mac.update([](QJsonObject &state) {
            state = QJsonObject{
                {u"lowPowerMode"_s, 0},
                {u"autoRestart"_s, 0},
                {u"batteryWakeSources"_s, QJsonObject{{u"powernap"_s, 1}, {u"proximitywake"_s, 1}, {u"womp"_s, 1}}},
                {u"touchIDUnlock"_s, true},
                {u"wakeSchedule"_s, QJsonArray()},
                {u"fans"_s,
                 QJsonArray{
                     QJsonObject{{u"mode"_s, 0}, {u"target"_s, 1200}, {u"minimum"_s, 1200}, {u"maximum"_s, 6000}},
                     QJsonObject{{u"mode"_s, 0},
                                 {u"target"_s, 1300},
                                 {u"minimum"_s, 1300},
                                 {u"maximum"_s, 6500},
                                 {u"modeKey"_s, u"md"_s}}}},
            };
        });
    }

    bool changesAreRecorded()
    {
        const auto leases = BackupStore(systemPath(HelperService::stateDirectoryPath)).list();
        const auto wakes = WakeStore(systemPath(HelperService::stateDirectoryPath)).list();
        return (leases && !leases->isEmpty()) || (wakes && !wakes->isEmpty());
    }
};

TEST_P(HelperCrash, EveryCallCutOffLeavesTheSettingAsItWasOrARecordToRestoreFrom)
{
    const CrashCase &crashCase = GetParam();
    int crashes = 0;
    for (int call = 1;; ++call) {
        SCOPED_TRACE(u"killed after call %1"_s.arg(call).toStdString());
        resetMachine();
        const QJsonObject atFirst = settings();
        helper = startHelper();
        for (const HelperRequest &step : crashCase.setup())
            ok(step);
        helper->sendSignal(SIGTERM);
        ASSERT_EQ(helper->finish(), 0);

        mac.change(u"helperCrashAfterCall"_s, call);
        helper = startHelper();
        const auto reply = perform(crashCase.mutation());
        if (reply) {
            // The mutation made fewer calls than this, so every one of them has been cut off once.
            EXPECT_GT(crashes, 0);
            break;
        }
        ASSERT_EQ(helper->finish(), -1) << "the helper was to be killed";
        ++crashes;
        if (settings() != atFirst) {
            EXPECT_TRUE(changesAreRecorded())
                << "a change without a record: " << QString::fromUtf8(Json::compact(settings()));
        }

        mac.change(u"helperCrashAfterCall"_s, QJsonValue());
        helper = startHelper();
        EXPECT_TRUE(helperLogged(u"request journal: marked 1 interrupted request(s) as unknown"_s)) << helper->errors();
        QList<HelperReply> replies;
        for (const HelperRequest &step : crashCase.restore()) {
            const auto restored = perform(step);
            ASSERT_TRUE(restored) << restored.error().message;
            replies.append(*restored);
        }
        if (settings() == atFirst)
            continue;
        EXPECT_TRUE(changesAreRecorded()) << QString::fromUtf8(Json::compact(settings()));
        EXPECT_TRUE(std::ranges::any_of(replies, [](const HelperReply &each) {
            return !each.ok && !each.message.isEmpty();
        })) << "the setting stayed changed and no reply said why";
    }
}

INSTANTIATE_TEST_SUITE_P(EachMutation, HelperCrash, ::testing::ValuesIn(crashCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace orlune::test
