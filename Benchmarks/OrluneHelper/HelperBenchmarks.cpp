#include "OrluneHelper/Daemon/PeerCheck.h"
#include "OrluneHelper/Operations/Operations.h"
#include "OrluneHelper/Stores/RequestJournal.h"
#include "Platform/Simulated/Services/SimulatedHelperHost.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/HelperProtocol/HelperService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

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

/// What every request costs before it runs: the hash looked up, every process's descriptors searched for the
/// connection's other end, the peer taken again.
void BM_PeerCheckOfARequest(benchmark::State &state)
{
    QFile self(u"/proc/self/exe"_s);
    self.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&self);
    const helper::PeerRequirement requirement{{}, QString::fromLatin1(hash.result().toHex()), {}, {}};
    helper::ExecutableHashes hashes(false, 16);
    const helper::PeerCheck check(requirement, hashes);
    int ends[2] = {};
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
    const auto connected = helper::PeerCheck::Process::of(int(::getpid()));
    for (auto _ : state)
        benchmark::DoNotOptimize(check.refusal(ends[0], *connected));
    ::close(ends[0]);
    ::close(ends[1]);
}
BENCHMARK(BM_PeerCheckOfARequest);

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
