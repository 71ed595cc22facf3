#include "OrluneHelper/Daemon/PeerCheck.h"
#include "OrluneHelper/Operations/Operations.h"
#include "OrluneHelper/Stores/RequestJournal.h"
#include "Platform/Simulated/Services/SimulatedHelperHost.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/HelperProtocol/HelperConnection.h"
#include "Shared/HelperProtocol/HelperService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>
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

QString ownHash()
{
    QFile self(u"/proc/self/exe"_s);
    self.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&self);
    return QString::fromLatin1(hash.result().toHex());
}

/// What every request costs before it runs, in this process: the executable's hash looked up, the process taken again.
void BM_PeerCheckOfARequest(benchmark::State &state)
{
    const helper::PeerRequirement requirement{{}, ownHash(), {}, {}, {}, {}};
    helper::ExecutableHashes hashes(requirement, 16);
    const helper::PeerCheck check(requirement, hashes);
    const auto connected = helper::PeerCheck::Process::of(int(::getpid()));
    for (auto _ : state)
        benchmark::DoNotOptimize(check.refusal(*connected));
}
BENCHMARK(BM_PeerCheckOfARequest);

/// A ping as the application makes it: a connection to the real helper, its checks, the request and the reply.
void BM_PingThroughTheHelper(benchmark::State &state)
{
    SimulatedHelper machine;
    const QString peerFile = HelperService::systemPath(machine.directory, HelperService::peerConfigPath);
    QDir().mkpath(QFileInfo(peerFile).path());
    QFile peer(peerFile);
    peer.open(QIODevice::WriteOnly);
    peer.write(u"app=%1\n"_s.arg(ownHash()).toUtf8());
    peer.close();
    QProcess daemon;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"ORLUNE_SIMULATED_MAC"_s, machine.directory);
    daemon.setProcessEnvironment(environment);
    // Its log would fill a pipe that nothing reads.
    daemon.setStandardErrorFile(QProcess::nullDevice());
    daemon.start(Bundle::current().helper(), {});
    const QString socket = HelperService::systemPath(machine.directory, HelperService::socketPath);
    const auto ping = [&] {
        auto connection = HelperConnection::open(socket, 5s);
        const auto reply = connection ? connection->perform(HelperRequest(HelperOperation::ping), 5s)
                                      : Result<HelperReply>(connection.error());
        return reply && reply->ok;
    };
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (daemon.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline && !ping())
        daemon.waitForFinished(10);
    // The time of the round trip, most of it spent in the helper, beside the in-process ping.
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        if (!ping()) {
            state.SkipWithError("the helper did not answer the ping");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    daemon.kill();
    daemon.waitForFinished();
}
BENCHMARK(BM_PingThroughTheHelper)->UseManualTime();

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
