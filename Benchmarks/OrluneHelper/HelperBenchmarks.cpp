#include "OrluneHelper/Operations/Operations.h"
#include "OrluneHelper/Stores/RequestJournal.h"
#include "Platform/Simulated/Services/SimulatedHelperHost.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/HelperProtocol/HelperService.h"

#include <QDir>

#include <benchmark/benchmark.h>

namespace orlune {

using namespace Qt::StringLiterals;

namespace {

/// The helper's operations in this process, on a simulated Mac in the benchmark's home.
struct SimulatedHelper {
    SimulatedHelper() { QDir(directory).removeRecursively(); }

    QString directory = QDir::homePath() + u"/mac"_s;
    platform::SimulatedMac mac{directory};
    std::unique_ptr<platform::HelperHost> host = platform::makeSimulatedHelperHost(mac);
    helper::Operations operations{*host, directory + HelperService::stateDirectoryPath};
};

void BM_Ping(benchmark::State &state)
{
    SimulatedHelper helper;
    for (auto _ : state)
        benchmark::DoNotOptimize(helper.operations.perform(HelperRequest(HelperOperation::ping)));
}
BENCHMARK(BM_Ping);

/// Every tool and the fans are asked afresh each time.
void BM_Status(benchmark::State &state)
{
    SimulatedHelper helper;
    for (auto _ : state)
        benchmark::DoNotOptimize(helper.operations.perform(HelperRequest(HelperOperation::status)));
}
BENCHMARK(BM_Status);

/// A change and its undo: two journal records, a lease saved and removed, every file flushed to disk.
void BM_LowPowerModeAndRestore(benchmark::State &state)
{
    SimulatedHelper helper;
    for (auto _ : state) {
        HelperRequest change(HelperOperation::lowPowerMode);
        change.boolValue = true;
        helper.operations.perform(change);
        helper.operations.perform(HelperRequest(HelperOperation::restoreComponent, u"lowPowerWhileClosed"_s));
    }
}
BENCHMARK(BM_LowPowerModeAndRestore);

/// The journal is read and written whole for each step, so its cost grows with the records it keeps.
void BM_JournalBeginAndFinish(benchmark::State &state)
{
    SimulatedHelper helper;
    helper::RequestJournal journal(helper.directory + u"/journal"_s);
    const Date now = std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
    for (int record = 0; record < state.range(0); ++record) {
        const QUuid id = QUuid::createUuid();
        (void)journal.begin(id, HelperOperation::lowPowerMode, u"c"_s, now);
        (void)journal.finish(id, HelperRequestState::succeeded, {}, u"done"_s, now);
    }
    for (auto _ : state) {
        const QUuid id = QUuid::createUuid();
        (void)journal.begin(id, HelperOperation::lowPowerMode, u"c"_s, now);
        (void)journal.finish(id, HelperRequestState::succeeded, {}, u"done"_s, now);
    }
}
BENCHMARK(BM_JournalBeginAndFinish)->Arg(0)->Arg(500);

} // namespace

} // namespace orlune
