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
#include <QThread>

#include <benchmark/benchmark.h>
#include <memory>
#include <unistd.h>
#include <vector>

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

QString sha256Of(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

QString ownHash()
{
    return sha256Of(u"/proc/self/exe"_s);
}

/// What every request costs before it runs, in this process: the executable's hash looked up, the process taken again.
void BM_PeerCheckOfARequest(benchmark::State &state)
{
    const helper::PeerRequirement requirement{{}, ownHash(), {}, {}, {}, {}};
    helper::ExecutableHashes hashes(requirement, 16);
    const helper::PeerCheck check(requirement, hashes);
    const auto connected = helper::PeerCheck::Process::of(int(::getpid()));
    for (auto _ : state)
        benchmark::DoNotOptimize(check.check(*connected, helper::ExecutableHashes::Reading::allowed));
}
BENCHMARK(BM_PeerCheckOfARequest);

/// The real helper on a simulated Mac in the benchmark's home, with the given peer file. It ends with the value.
class RunningHelper {
public:
    explicit RunningHelper(const QByteArray &peerFile)
    {
        const QString peerPath = HelperService::systemPath(m_machine.directory, HelperService::peerConfigPath);
        QDir().mkpath(QFileInfo(peerPath).path());
        QFile peer(peerPath);
        peer.open(QIODevice::WriteOnly);
        peer.write(peerFile);
        peer.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"ORLUNE_SIMULATED_MAC"_s, m_machine.directory);
        m_daemon.setProcessEnvironment(environment);
        m_daemon.setStandardErrorFile(logPath());
        m_daemon.start(Bundle::current().helper(), {});
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (m_daemon.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline
               && !log().contains("listening on "))
            m_daemon.waitForFinished(10);
    }
    ~RunningHelper()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    RunningHelper(const RunningHelper &) = delete;
    RunningHelper &operator=(const RunningHelper &) = delete;

    QString socket() const { return HelperService::systemPath(m_machine.directory, HelperService::socketPath); }
    QByteArray log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString logPath() const { return m_machine.directory + u"/helper.log"_s; }

    SimulatedHelper m_machine;
    QProcess m_daemon;
};

/// A ping as the application makes it: a connection to the real helper, its checks, the request and the reply.
void BM_PingThroughTheHelper(benchmark::State &state)
{
    const RunningHelper helper(u"app=%1\n"_s.arg(ownHash()).toUtf8());
    const auto ping = [&] {
        auto connection = HelperConnection::open(helper.socket(), 5s);
        const auto reply = connection ? connection->perform(HelperRequest(HelperOperation::ping), 5s)
                                      : Result<HelperReply>(connection.error());
        return reply && reply->ok;
    };
    // The time of the round trip, most of it spent in the helper, beside the in-process ping.
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        if (!ping()) {
            state.SkipWithError("the helper did not answer the ping");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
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

// The helper while programs of the application's size crowd it: each a file of its own, which the helper must read
// whole to refuse, with several connections, each asking again as soon as it is refused.

/// A copy of the tests' plain peer, made another program by its component and as large as the application.
QString peerOfTheApplicationsSize(const QString &path, const QByteArray &component)
{
    QFile plain(QCoreApplication::applicationDirPath() + u"/HostilePeer"_s);
    plain.open(QIODevice::ReadOnly);
    QByteArray bytes = plain.readAll();
    bytes.replace(QByteArray("component=genuine-peer"), "component=" + component.leftJustified(12, '-', true));
    QFile copy(path);
    copy.open(QIODevice::WriteOnly);
    copy.write(bytes);
    // Mostly a hole, so it costs no disk; the helper reads it all the same.
    copy.resize(QFileInfo(Bundle::current().application()).size());
    copy.setPermissions(copy.permissions() | QFile::ExeOwner);
    return path;
}

/// The slowest of the application's pings while 120 such peers ask on 4 connections each, pinned as the installer
/// pins it: by its hash and its size. The application has been answered once, as at its launch.
void BM_SlowestPingWhilePeersOfTheApplicationsSizeCrowd(benchmark::State &state)
{
    constexpr int peers = 120;
    constexpr int connectionsEach = 4;
    constexpr int pings = 10;
    const QString folder = QDir::homePath() + u"/peers"_s;
    QDir().mkpath(folder);
    const QString application = peerOfTheApplicationsSize(folder + u"/application"_s, "genuine-peer");
    const RunningHelper helper(
        u"app=%1\nappSize=%2\n"_s.arg(sha256Of(application)).arg(QFileInfo(application).size()).toUtf8());
    const auto ping = [&] {
        QProcess pinging;
        pinging.start(application, {helper.socket(), u"ping"_s});
        return pinging.waitForFinished(30'000) && pinging.readAllStandardOutput().contains("pong");
    };
    if (!ping()) {
        state.SkipWithError("the helper did not answer the application");
        return;
    }
    std::vector<std::unique_ptr<QProcess>> crowd;
    for (int peer = 0; peer < peers; ++peer) {
        auto &crowding = crowd.emplace_back(std::make_unique<QProcess>());
        crowding->setStandardOutputFile(QProcess::nullDevice());
        crowding->setStandardErrorFile(QProcess::nullDevice());
        crowding->start(
            peerOfTheApplicationsSize(folder + u"/peer-%1"_s.arg(peer), "crowd-" + QByteArray::number(peer)),
            {helper.socket(), u"crowd"_s, QString::number(connectionsEach)});
    }
    // At work once it has been turned away for what it runs as often as it has connections.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (helper.log().count("neither the application nor the watchdog") < peers * connectionsEach
           && std::chrono::steady_clock::now() < deadline)
        QThread::msleep(50);
    for (auto _ : state) {
        std::chrono::steady_clock::duration slowest{};
        for (int count = 0; count < pings; ++count) {
            const auto started = std::chrono::steady_clock::now();
            if (!ping()) {
                state.SkipWithError("the helper did not answer the application");
                break;
            }
            slowest = std::max(slowest, std::chrono::steady_clock::now() - started);
            // Spread over the crowd's rounds.
            QThread::msleep(200);
        }
        state.SetIterationTime(std::chrono::duration<double>(slowest).count());
    }
    for (auto &crowding : crowd) {
        crowding->kill();
        crowding->waitForFinished();
    }
}
BENCHMARK(BM_SlowestPingWhilePeersOfTheApplicationsSizeCrowd)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace orlune
