#include "Orlune/Agents/AgentScanner.h"
#include "Orlune/Agents/Scan/AgentCommand.h"
#include "Orlune/Agents/Sessions/AgentSessionFiles.h"
#include "Platform/Linux/Processes/LinuxProcessList.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/SystemClock.h"
#include "Tests/Support/Testing.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orlune::test {

namespace {

// What one scan every 5 s meets on a busy laptop: 400 processes, some of them node running scripts, and enough running
// agents and history that all 96 transcripts are read whole from their tails.
constexpr int processCount = 400;
constexpr int transcriptCount = 96;

/// CPU time of this process and of the children it waited for.
double cpuSeconds()
{
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage = {};
        ::getrusage(who, &usage);
        total += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

template<typename Work>
void measureCpu(benchmark::State &state, Work work)
{
    for (auto _ : state) {
        const double before = cpuSeconds();
        work();
        state.SetIterationTime(cpuSeconds() - before);
    }
}

/// A /proc of 400 processes, among them one Claude Code, one Codex, one Qwen Code that node runs, with a child, and
/// one Kilo whose native program its node script runs, started with its data folder moved; and the transcripts.
struct Workload {
    Workload()
    {
        writeFile(proc + u"/uptime"_s, "100000.00 1.00\n");
        // npm's bin links of the tools that node runs.
        const QString prefix = homePath(u"usr/local"_s);
        for (const auto &[name, script] : {std::pair(u"qwen"_s, u"@qwen-code/qwen-code/cli.js"_s),
                                           std::pair(u"kilo"_s, u"@kilocode/cli/bin/kilo"_s)}) {
            writeFile(prefix + u"/lib/node_modules/"_s + script, "#!/usr/bin/env node\n", 0755);
            QDir().mkpath(prefix + u"/bin"_s);
            QFile::link(u"../lib/node_modules/"_s + script, prefix + u"/bin/"_s + name);
        }
        const auto node = [&](const char *name) {
            return QByteArray("node\0", 5) + prefix.toUtf8() + "/bin/" + name + '\0';
        };
        // The agents' own children, to their parents.
        const QHash<int, QByteArray> parents{{103, "102"}, {105, "104"}};
        for (int pid = 100; pid < 100 + processCount; ++pid) {
            QByteArray name = "worker";
            QByteArray cmdline = "/usr/lib/worker/worker\0--type=renderer\0--lang=en-US\0--enable-features=x,y,z\0";
            if (pid == 100)
                name = "claude", cmdline = QByteArray("claude\0", 7);
            else if (pid == 101)
                name = "codex", cmdline = QByteArray("codex\0", 6);
            else if (pid == 102)
                name = "node", cmdline = node("qwen");
            else if (pid == 104)
                name = "node", cmdline = node("kilo");
            else if (pid == 105)
                name = ".kilo", cmdline = QByteArray("/usr/local/lib/node_modules/@kilocode/cli/bin/.kilo\0", 52);
            else if (pid < 140)
                name = "node", cmdline = QByteArray("node\0/srv/app/server.js\0--port\0", 31);
            else
                cmdline = QByteArray(cmdline.constData(), 84);
            const QString folder = proc + u'/' + QString::number(pid);
            writeFile(folder + u"/stat"_s,
                      QByteArray::number(pid) + " (" + name + ") S " + parents.value(pid, "1") + " 0 0 0 0 0 0 0 0 0 "
                          + QByteArray::number(pid * 10) + " 0 0 0 20 0 1 0 5000 0 0\n");
            writeFile(folder + u"/cmdline"_s, cmdline);
            writeFile(folder + u"/environ"_s,
                      QByteArray("PATH=/usr/bin:/bin\0XDG_DATA_HOME=", 33) + homePath(u"data"_s).toUtf8() + '\0');
            QFile::link(QDir::homePath(), folder + u"/cwd"_s);
        }
        // A working session: tool calls and their results, as each agent writes them.
        const QByteArray claude =
            R"({"type":"assistant","sessionId":"s","cwd":"/w","timestamp":"2026-03-01T10:00:00.000Z","message":{"stop_reason":"tool_use","content":[{"type":"tool_use","name":"Bash","id":"toolu_01","input":{"command":"make -j8 && ctest --output-on-failure"}}]}})"
            "\n"
            R"({"type":"user","sessionId":"s","cwd":"/w","timestamp":"2026-03-01T10:00:01.000Z","message":{"content":[{"type":"tool_result","tool_use_id":"toolu_01","content":"100% tests passed, 0 tests failed out of 46"}]}})"
            "\n";
        const QByteArray codex =
            R"({"type":"event_msg","timestamp":"2026-03-01T10:00:00.000Z","payload":{"type":"exec_command_begin","call_id":"call_1","command":["bash","-lc","make -j8 && ctest --output-on-failure"]}})"
            "\n"
            R"({"type":"event_msg","timestamp":"2026-03-01T10:00:01.000Z","payload":{"type":"exec_command_end","call_id":"call_1","stdout":"100% tests passed, 0 tests failed out of 46","exit_code":0}})"
            "\n";
        for (int index = 0; index < transcriptCount; ++index) {
            const bool isClaude = index % 2;
            QByteArray transcript = isClaude ? QByteArray()
                                             : QByteArray(R"({"type":"session_meta","payload":{"id":"c","cwd":"/w"}})"
                                                          "\n");
            while (transcript.size() < AgentSessionFiles::tailLimit * 2)
                transcript += isClaude ? claude : codex;
            const QString path = isClaude ? homePath(u".claude/projects/p%1/s.jsonl"_s.arg(index))
                                          : homePath(u".codex/sessions/2026/03/01/s%1.jsonl"_s.arg(index));
            writeFile(path, transcript);
            tails.append(transcript.right(AgentSessionFiles::tailLimit));
        }
    }

    std::unique_ptr<AgentScanner> scanner()
    {
        return std::make_unique<AgentScanner>(std::make_shared<platform::LinuxProcessList>(proc), QDir::homePath(),
                                              QProcessEnvironment());
    }

    QString proc = homePath(u"proc"_s);
    QList<QByteArray> tails;
};

Date now()
{
    return SystemClock().now();
}

Workload &workload()
{
    static Workload shared;
    return shared;
}

// What the others are measured against: the process listing that the scan would otherwise run, the CPU time of ps
// itself, as the kernel counts it for the child.
void OnePsListing(benchmark::State &state)
{
    char program[] = "/bin/ps", options[] = "-axo", columns[] = "pid=,ppid=,etime=,comm=,args=";
    char *arguments[] = {program, options, columns, nullptr};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        rusage usage = {};
        int status = 0;
        if (::posix_spawn(&child, program, &actions, nullptr, arguments, environ) != 0
            || ::wait4(child, &status, 0, &usage) != child) {
            state.SkipWithError("ps could not be run");
            break;
        }
        state.SetIterationTime(double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                               + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    }
    ::posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(OnePsListing)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every 5 s on battery: at most 0.3 of the above.
void ScanWithNothingChanged(benchmark::State &state)
{
    const std::unique_ptr<AgentScanner> scanner = workload().scanner();
    scanner->scan(now());
    measureCpu(state, [&] { benchmark::DoNotOptimize(scanner->scan(now())); });
}
BENCHMARK(ScanWithNothingChanged)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first scan reads every tail; at most 1.5 times the bare parsing below.
void FirstScan(benchmark::State &state)
{
    Workload &shared = workload();
    measureCpu(state, [&] { benchmark::DoNotOptimize(shared.scanner()->scan(now())); });
}
BENCHMARK(FirstScan)->UseManualTime()->Unit(benchmark::kMillisecond);

// Kilo left open, as 7.7.7 keeps its database: the older layout, with the sessions of earlier runs in other folders.
// The scan's cost beside the ps listing, and how often it runs sqlite3: once for each database.
void ScanWithAnIdleKiloDatabase(benchmark::State &state)
{
    const QString database = homePath(u"data/kilo/kilo.db"_s);
    QString script =
        u"CREATE TABLE session (id TEXT PRIMARY KEY, directory TEXT NOT NULL, time_created INTEGER NOT NULL,"
        "  time_updated INTEGER NOT NULL);"
        "CREATE TABLE message (id TEXT PRIMARY KEY, session_id TEXT NOT NULL, time_created INTEGER NOT NULL,"
        "  time_updated INTEGER NOT NULL, data TEXT NOT NULL);"
        "CREATE INDEX message_session_idx ON message (session_id);"
        "CREATE TABLE part (id TEXT PRIMARY KEY, message_id TEXT NOT NULL, session_id TEXT NOT NULL,"
        "  time_created INTEGER NOT NULL, time_updated INTEGER NOT NULL, data TEXT NOT NULL);"
        "CREATE INDEX part_message_idx ON part (message_id);"_s;
    for (int session = 0; session < 200; ++session)
        script += u"INSERT INTO session VALUES ('s%1', '/w/%1', %2, %2);"
                  "INSERT INTO message VALUES ('m%1', 's%1', %2, %2, '{\"role\":\"assistant\"}');"_s.arg(
                      QString::number(session), QString::number(qint64(session) * 1000));
    QDir().mkpath(QFileInfo(database).path());
    if (!AgentCommand::run(u"/usr/bin/sqlite3"_s, {u"-init"_s, u"/dev/null"_s, database, script}, 10s, 1000)) {
        state.SkipWithError("the database could not be made");
        return;
    }
    const std::unique_ptr<AgentScanner> scanner = workload().scanner();
    scanner->scan(now());
    const int runs = scanner->databaseRuns();
    measureCpu(state, [&] { benchmark::DoNotOptimize(scanner->scan(now())); });
    state.counters[u"sqlite3 runs per scan"_s.toStdString()] =
        double(scanner->databaseRuns() - runs) / double(state.iterations());
    // The other benchmarks meet no database.
    QFile::remove(database);
}
BENCHMARK(ScanWithAnIdleKiloDatabase)->UseManualTime()->Unit(benchmark::kMillisecond);

void BareParsingOfTheSameTails(benchmark::State &state)
{
    const QList<QByteArray> &tails = workload().tails;
    measureCpu(state, [&] {
        for (const QByteArray &tail : tails)
            for (const QByteArray &line : tail.split('\n'))
                benchmark::DoNotOptimize(Json::parseObject(line));
    });
}
BENCHMARK(BareParsingOfTheSameTails)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

} // namespace orlune::test
