#include "Orlune/Agents/AgentMonitor.h"
#include "Orlune/Agents/AgentScanner.h"
#include "Orlune/Agents/Scan/AgentCommand.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Linux/Processes/LinuxProcessList.h"
#include "Platform/Processes/ProcStat.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Namespaces.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace orlune::test {

namespace {

// Stands in for a tool's code: runs the command it is given below itself, then rests. Qwen Code starts itself again
// under a second node, and Kilo's script starts its native program beside it, which does the work.
constexpr char nodeAgent[] = R"js(#!/usr/bin/env node
const { spawn } = require('child_process');
const path = require('path');
const command = process.argv[process.argv.length - 1];
if (process.env.AGENT_DIR) process.chdir(process.env.AGENT_DIR);
if (process.env.AGENT_RELAUNCH && !process.env.RELAUNCHED) {
  spawn(process.execPath, ['--max-old-space-size=8192', __filename, ...process.argv.slice(2)],
        { stdio: 'ignore', env: { ...process.env, RELAUNCHED: '1' } });
} else if (process.env.AGENT_NATIVE) {
  spawn(path.join(__dirname, '.kilo'), ['-c', command + '; while :; do sleep 1000; done'], { stdio: 'ignore' });
} else {
  spawn('/bin/sh', ['-c', command], { stdio: 'ignore' });
}
setInterval(() => {}, 1 << 30);
)js";

// The package's bin/cline: starts the native program beside it, named with a leading dot, and ends with it.
constexpr char clineWrapper[] = R"js(#!/usr/bin/env node
const { spawn } = require('child_process');
const path = require('path');
spawn(path.join(__dirname, '.cline'), process.argv.slice(2), { stdio: 'ignore' })
  .on('exit', (code) => process.exit(code ?? 1));
)js";

constexpr char pythonAgent[] = R"py(#!/usr/bin/env python3
import subprocess, sys, time
subprocess.Popen(['/bin/sh', '-c', sys.argv[-1]])
while True:
    time.sleep(1000)
)py";

/// Tools laid out as their installers lay them out, in a home and a prefix of the test's own.
struct Installed {
    Installed()
    {
        const QString modules = prefix + u"/lib/node_modules"_s;
        package(u"@qwen-code/qwen-code/cli.js"_s, u"qwen"_s);
        package(u"@mariozechner/pi-coding-agent/dist/cli.js"_s, u"pi"_s);
        package(u"@anthropic-ai/claude-code/cli.js"_s, u"claude"_s);
        // Kilo's node script starts the native program that its package keeps beside it; OpenCode's package links
        // its native program itself.
        package(u"@kilocode/cli/bin/kilo"_s, u"kilo"_s);
        link(u"lib/node_modules/@kilocode/cli/bin/kilo"_s, u"kilocode"_s);
        QFile::copy(u"/bin/bash"_s, modules + u"/@kilocode/cli/bin/.kilo"_s);
        QDir().mkpath(modules + u"/opencode-ai/bin"_s);
        QFile::copy(u"/bin/bash"_s, modules + u"/opencode-ai/bin/opencode.exe"_s);
        link(u"lib/node_modules/opencode-ai/bin/opencode.exe"_s, u"opencode"_s);

        // Cursor Agent's installer keeps each version with its own node, and links the version's launcher.
        const QString version = homePath(u".local/share/cursor-agent/versions/2025.09.17-abc"_s);
        writeFile(version + u"/index.js"_s, nodeAgent);
        writeFile(version + u"/cursor-agent"_s,
                  "#!/usr/bin/env bash\nhere=\"$(dirname \"$(readlink -f \"$0\")\")\"\n"
                  "exec \"$here/node\" \"$here/index.js\" \"$@\"\n",
                  0755);
        QFile::link(QStandardPaths::findExecutable(u"node"_s), version + u"/node"_s);
        QDir().mkpath(homePath(u".local/bin"_s));
        QFile::link(version + u"/cursor-agent"_s, homePath(u".local/bin/cursor-agent"_s));

        writeFile(homePath(u".local/bin/aider"_s), pythonAgent, 0755);

        // Cline's native program, installed globally beside its node wrapper, and within a project by its platform's
        // package, which the project's node_modules/.bin links.
        const QString nativeAgent = QFileInfo(QFile::symLinkTarget(u"/proc/self/exe"_s)).path() + u"/NativeAgent"_s;
        writeFile(modules + u"/cline/bin/cline"_s, clineWrapper, 0755);
        QFile::copy(nativeAgent, modules + u"/cline/bin/.cline"_s);
        QFile::link(modules + u"/cline/bin/cline"_s, prefix + u"/bin/cline"_s);
        const QString platformPackage = project + u"/node_modules/@cline/cli-linux-x64/bin"_s;
        QDir().mkpath(platformPackage);
        QFile::copy(nativeAgent, platformPackage + u"/cline"_s);
        QDir().mkpath(project + u"/node_modules/.bin"_s);
        QFile::link(u"../@cline/cli-linux-x64/bin/cline"_s, project + u"/node_modules/.bin/cline"_s);

        writeFile(busy,
                  "#!/bin/sh\nmarker=\"$HOME/started.$$\"\ntouch \"$marker\"\n"
                  "timeout \"$1\" sh -c 'while :; do :; done'\nrm \"$marker\"\n",
                  0755);
        writeFile(runs, "#!/bin/sh\nwhile :; do timeout \"$1\" sh -c 'while :; do :; done'; echo >> \"$2\"; done\n",
                  0755);
        writeFile(spin, "#!/bin/sh\ntouch \"$HOME/started.$$\"\nwhile :; do :; done\n", 0755);
    }

    void package(const QString &script, const QString &name)
    {
        const QString path = prefix + u"/lib/node_modules/"_s + script;
        writeFile(path, nodeAgent, 0755);
        link(u"lib/node_modules/"_s + script, name);
    }

    /// A command in the prefix's bin folder, linked as npm links it.
    void link(const QString &file, const QString &name) const
    {
        QDir().mkpath(prefix + u"/bin"_s);
        QFile::link(u"../"_s + file, prefix + u"/bin/"_s + name);
    }

    /// Run by its name from the path, as from a shell.
    std::unique_ptr<Program> run(const QString &command, const QMap<QString, QString> &extra = {}) const
    {
        QMap<QString, QString> environment{
            {u"PATH"_s, prefix + u"/bin:"_s + homePath(u".local/bin"_s) + u":/usr/bin:/bin"_s}};
        environment.insert(extra);
        return std::make_unique<Program>(u"/bin/sh"_s, QStringList{u"-c"_s, u"exec "_s + command}, environment);
    }

    static int started() { return int(QDir::home().entryList({u"started.*"_s}, QDir::Files).size()); }

    QString prefix = homePath(u"usr/local"_s);
    QString project = homePath(u"work/project"_s);
    QString busy = homePath(u"busy"_s);
    QString runs = homePath(u"runs"_s);
    /// Keeps the process that runs it busy for good, as an idle tool's own process may keep a core busy.
    QString spin = homePath(u"spin"_s);
};

/// CPU time of every process here but this one, so that a test can wait for work to have been done.
quint64 othersTicks()
{
    quint64 total = 0;
    for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        if (pid.toInt() < 1 || pid.toInt() == int(::getpid()))
            continue;
        QFile stat(u"/proc/"_s + pid + u"/stat"_s);
        if (stat.open(QIODevice::ReadOnly))
            if (const std::optional<platform::ProcStat> parsed = platform::ProcStat::parse(stat.readAll()))
                total += parsed->cpuTicks;
    }
    return total;
}

void waitForWork(quint64 ticks)
{
    const quint64 from = othersTicks();
    ASSERT_TRUE(eventually([&] { return othersTicks() >= from + ticks; }, 30s));
}

/// CPU use is a rate: the readings that judge it are this far apart, as the application's are further.
void waitForAWindow()
{
    const auto from = std::chrono::steady_clock::now();
    ASSERT_TRUE(eventually([&] { return std::chrono::steady_clock::now() - from >= 1s; }));
}

/// Each agent's provider and state, one line each.
QStringList states(const QList<AgentThread> &threads)
{
    QStringList lines;
    for (const AgentThread &thread : threads)
        lines.append(thread.provider + u' ' + AgentTaskStates::rawValue(thread.state));
    lines.sort();
    return lines;
}

QStringList all(AgentTaskState state)
{
    QStringList lines;
    for (const QString &provider :
         {u"Aider"_s, u"Claude Code"_s, u"Cursor Agent"_s, u"Kilo"_s, u"Pi"_s, u"Qwen Code"_s})
        lines.append(provider + u' ' + AgentTaskStates::rawValue(state));
    return lines;
}

QByteArray claudeRecord(const QString &fields, const QString &cwd)
{
    return uR"({%1,"cwd":"%2","timestamp":"%3"})"_s.arg(fields, cwd, Iso8601::format(Date::clock::now())).toUtf8()
        + '\n';
}

} // namespace

TEST(InstalledAgents, EachIsOneAgentThatWorksWhileItsCommandRuns)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    const Installed installed;
    const QString claudeFolder = homePath(u"work/api"_s);
    QDir().mkpath(claudeFolder);
    const QString work = installed.busy + u" 20"_s;
    std::vector<std::unique_ptr<Program>> agents;
    agents.push_back(installed.run(u"qwen -p '"_s + work + u'\'', {{u"AGENT_RELAUNCH"_s, u"1"_s}}));
    agents.push_back(installed.run(u"pi '"_s + work + u'\''));
    agents.push_back(installed.run(u"claude '"_s + work + u'\'', {{u"AGENT_DIR"_s, claudeFolder}}));
    agents.push_back(installed.run(u"kilocode '"_s + work + u'\'', {{u"AGENT_NATIVE"_s, u"1"_s}}));
    agents.push_back(installed.run(u"cursor-agent '"_s + work + u'\''));
    agents.push_back(installed.run(u"aider '"_s + work + u'\''));
    ASSERT_TRUE(eventually([] { return Installed::started() == 6; }, 30s)) << Installed::started() << [&] {
        QString errors;
        for (const std::unique_ptr<Program> &agent : agents)
            errors += agent->errors();
        return errors.toStdString();
    }();
    const QString transcript = homePath(u".claude/projects/api/s.jsonl"_s);
    writeFile(transcript, claudeRecord(uR"("type":"user","sessionId":"s1")"_s, claudeFolder));

    // One scanner as it is, and the application's monitor with its own, whose clock the test moves.
    AgentScanner scanner(std::make_shared<platform::LinuxProcessList>(), QDir::homePath(), {});
    ManualClock clock;
    UserDefaults defaults(homePath(u"defaults.json"_s));
    AgentMonitor monitor(std::make_shared<AgentScanner>(std::make_shared<platform::LinuxProcessList>(),
                                                        QDir::homePath(), QProcessEnvironment()),
                         defaults, clock);

    // The monitor's scans are dated now, as the processes' starts are.
    const auto monitorScan = [&] {
        clock.setNow(Date::clock::now() - AgentMonitor::interval);
        clock.advance(AgentMonitor::interval);
    };
    scanner.scan(Date::clock::now());
    monitor.start();
    clock.settle();
    waitForWork(60);
    EXPECT_EQ(states(scanner.scan(Date::clock::now())), all(AgentTaskState::working));
    monitorScan();
    EXPECT_EQ(states(monitor.threads()), all(AgentTaskState::working));

    ASSERT_TRUE(eventually([] { return Installed::started() == 0; }, 60s)) << "the commands run on";
    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(claudeRecord(uR"("type":"system","subtype":"turn_duration")"_s, claudeFolder));
    file.close();
    waitForAWindow();
    scanner.scan(Date::clock::now());
    monitorScan();
    EXPECT_EQ(monitor.workingCount(), 5) << "held a while after the work";
    waitForAWindow();
    QStringList resting = all(AgentTaskState::unknown);
    resting.replace(1, u"Claude Code "_s + AgentTaskStates::rawValue(AgentTaskState::idle));
    EXPECT_EQ(states(scanner.scan(Date::clock::now())), resting) << "its transcript speaks for Claude Code";
    clock.advance(AgentMonitor::recentlyBusyHold + AgentMonitor::interval);
    EXPECT_EQ(monitor.workingCount(), 0);
    ASSERT_EQ(monitor.threads().size(), 1) << "the others are no longer counted";
    EXPECT_EQ(monitor.threads().first().provider, u"Claude Code"_s);
}

TEST(InstalledAgents, ARunOfShortCommandsIsWork)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    const Installed installed;
    const QString finished = homePath(u"finished"_s);
    const auto commandsDone = [&] { return readFile(finished).count('\n'); };
    const std::unique_ptr<Program> agent = installed.run(u"pi '"_s + installed.runs + u" 2 "_s + finished + u'\'');
    AgentScanner scanner(std::make_shared<platform::LinuxProcessList>(), QDir::homePath(), {});
    ASSERT_TRUE(eventually([&] { return commandsDone() >= 1; }, 30s));
    scanner.scan(Date::clock::now());
    for (int scan = 0; scan < 2; ++scan) {
        // Each time, commands have begun and ended between the two readings.
        const qsizetype done = commandsDone();
        ASSERT_TRUE(eventually([&] { return commandsDone() >= done + 2; }, 30s));
        EXPECT_EQ(states(scanner.scan(Date::clock::now())),
                  QStringList{u"Pi "_s + AgentTaskStates::rawValue(AgentTaskState::working)})
            << scan;
    }
}

TEST(InstalledAgents, ClineInZenModeIsItsHubOnceTheCommandHasEnded)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    const Installed installed;
    const std::unique_ptr<Program> command =
        installed.run(u"cline -z 'run it'"_s, {{u"AGENT_WORK"_s, installed.busy + u" 20"_s}});
    EXPECT_EQ(command->finish(), 0) << "the session goes on in the background";
    ASSERT_TRUE(eventually([] { return Installed::started() == 1; }, 30s));
    AgentScanner scanner(std::make_shared<platform::LinuxProcessList>(), QDir::homePath(), {});
    scanner.scan(Date::clock::now());
    waitForAWindow();
    EXPECT_EQ(states(scanner.scan(Date::clock::now())),
              QStringList{u"Cline "_s + AgentTaskStates::rawValue(AgentTaskState::working)});
}

TEST(InstalledAgents, ClineAndTheHubThatItStartedAreOneAgent)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    const Installed installed;
    const QMap<QString, QString> work{{u"AGENT_WORK"_s, installed.busy + u" 20"_s}};
    const std::unique_ptr<Program> global = installed.run(u"cline --tui 'run it'"_s, work);
    const std::unique_ptr<Program> local =
        installed.run(installed.project + u"/node_modules/.bin/cline --tui 'run it'"_s, work);
    ASSERT_TRUE(eventually([] { return Installed::started() == 2; }, 30s))
        << Installed::started() << (global->errors() + local->errors()).toStdString();
    AgentScanner scanner(std::make_shared<platform::LinuxProcessList>(), QDir::homePath(), {});
    scanner.scan(Date::clock::now());
    waitForAWindow();
    const QString working = u"Cline "_s + AgentTaskStates::rawValue(AgentTaskState::working);
    EXPECT_EQ(states(scanner.scan(Date::clock::now())), (QStringList{working, working}));
}

TEST(InstalledAgents, KiloIsReadWhereItsOwnEnvironmentMovesItsData)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    const Installed installed;
    const QString folder = homePath(u"work/kilo"_s);
    QDir().mkpath(folder);
    const QString database = homePath(u"data/kilo/kilo.db"_s);
    QDir().mkpath(QFileInfo(database).path());
    // A session that has come to rest, though the tool's own process keeps a core busy.
    const QString script =
        u"CREATE TABLE session_v2 (id TEXT, directory TEXT, time_updated INTEGER, time_busy INTEGER, time_idle INTEGER);"
        "CREATE TABLE session_message (session_id TEXT, seq INTEGER, type TEXT, data TEXT, time_updated INTEGER);"
        "INSERT INTO session_v2 VALUES ('k', '%1', 9000000000000, 10, 20);"
        "INSERT INTO session_message VALUES ('k', 1, 'assistant', '{\"finish\":\"stop\"}', 6);"_s.arg(folder);
    ASSERT_TRUE(AgentCommand::run(u"/usr/bin/sqlite3"_s, {database, script}, 5s, 1000));
    const std::unique_ptr<Program> kilo = installed.run(
        u"kilocode '"_s + installed.busy + u" 20'"_s,
        {{u"AGENT_NATIVE"_s, u"1"_s}, {u"AGENT_DIR"_s, folder}, {u"XDG_DATA_HOME"_s, homePath(u"data"_s)}});
    ASSERT_TRUE(eventually([] { return Installed::started() == 1; }, 30s));
    AgentScanner scanner(std::make_shared<platform::LinuxProcessList>(), QDir::homePath(), {});
    EXPECT_EQ(states(scanner.scan(Date::clock::now())),
              QStringList{u"Kilo "_s + AgentTaskStates::rawValue(AgentTaskState::idle)});
}

TEST(InstalledAgents, OpenCodeAndKiloLeftAloneAreIdleTillTheyAreAskedSomething)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    const Installed installed;
    const QString kiloFolder = homePath(u"work/kilo"_s);
    const QString openCodeFolder = homePath(u"work/opencode"_s);
    QDir().mkpath(kiloFolder);
    QDir().mkpath(openCodeFolder);
    const auto milliseconds = [](Date at) { return QString::number(qint64(secondsSince1970(at) * 1000)); };
    const auto sql = [](const QString &database, const QString &script) {
        QDir().mkpath(QFileInfo(database).path());
        ASSERT_TRUE(AgentCommand::run(u"/usr/bin/sqlite3"_s, {database, script}, 5s, 1000)) << script.toStdString();
    };
    // Both keep the older layout; Kilo's holds the session of a run in the same folder that ended an hour ago.
    const QString tables = u"CREATE TABLE session (id TEXT PRIMARY KEY, directory TEXT NOT NULL,"
                           "  time_created INTEGER NOT NULL, time_updated INTEGER NOT NULL);"
                           "CREATE TABLE message (id TEXT PRIMARY KEY, session_id TEXT NOT NULL,"
                           "  time_created INTEGER NOT NULL, time_updated INTEGER NOT NULL, data TEXT NOT NULL);"
                           "CREATE TABLE part (id TEXT PRIMARY KEY, message_id TEXT NOT NULL, session_id TEXT NOT NULL,"
                           "  time_created INTEGER NOT NULL, time_updated INTEGER NOT NULL, data TEXT NOT NULL);"_s;
    const QString kilo = homePath(u".local/share/kilo/kilo.db"_s);
    const QString openCode = homePath(u".local/share/opencode/opencode.db"_s);
    const QString finished = u"'{\"role\":\"assistant\",\"time\":{\"completed\":1},\"finish\":\"stop\"}'"_s;
    const QString asked = u"'{\"role\":\"user\"}'"_s;
    const QString hourAgo = milliseconds(Date::clock::now() - 3600s);
    sql(kilo,
        tables
            + u"INSERT INTO session VALUES ('old', '%1', %2, %2);"
              "INSERT INTO message VALUES ('m', 'old', %2, %2, %3);"_s.arg(kiloFolder, hourAgo, finished));
    sql(openCode, tables);

    const std::unique_ptr<Program> kiloRun =
        installed.run(u"kilo "_s + installed.spin, {{u"AGENT_NATIVE"_s, u"1"_s}, {u"AGENT_DIR"_s, kiloFolder}});
    const std::unique_ptr<Program> first =
        installed.run(u"/bin/sh -c 'cd "_s + openCodeFolder + u" && exec opencode "_s + installed.spin + u'\'');
    ASSERT_TRUE(eventually([] { return Installed::started() == 2; }, 30s));
    const Date between = Date::clock::now();
    AgentScanner scanner(std::make_shared<platform::LinuxProcessList>(), QDir::homePath(), {});
    const QStringList idle{u"Kilo "_s + AgentTaskStates::rawValue(AgentTaskState::idle),
                           u"OpenCode "_s + AgentTaskStates::rawValue(AgentTaskState::idle)};
    EXPECT_EQ(states(scanner.scan(Date::clock::now())), idle) << "at the first scan";
    waitForAWindow();
    const int runs = scanner.databaseRuns();
    EXPECT_EQ(states(scanner.scan(Date::clock::now())), idle);
    EXPECT_EQ(scanner.databaseRuns(), runs + 2) << "one sqlite3 run for each database";

    // A second OpenCode in the same folder; the first finished what it was asked, the second works on its own.
    waitForAWindow();
    const std::unique_ptr<Program> second =
        installed.run(u"/bin/sh -c 'cd "_s + openCodeFolder + u" && exec opencode "_s + installed.spin + u'\'');
    ASSERT_TRUE(eventually([] { return Installed::started() == 3; }, 30s));
    // A moment on, as a session is made a while after its tool started, which the kernel counts in ticks.
    const QString now = milliseconds(Date::clock::now() + 1s);
    sql(openCode,
        u"INSERT INTO session VALUES ('a', '%1', %2, %2); INSERT INTO message VALUES ('ma', 'a', %2, %2, %3);"
        "INSERT INTO session VALUES ('b', '%1', %4, %4); INSERT INTO message VALUES ('mb', 'b', %4, %4, %5);"_s.arg(
            openCodeFolder, milliseconds(between), finished, now, asked));
    sql(kilo,
        u"INSERT INTO session VALUES ('k', '%1', %2, %2); INSERT INTO message VALUES ('mk', 'k', %2, %2, %3);"_s.arg(
            kiloFolder, now, asked));
    QHash<int, AgentTaskState> byPid;
    for (const AgentThread &thread : scanner.scan(Date::clock::now()))
        byPid.insert(thread.pid, thread.state);
    EXPECT_EQ(byPid.value(first->pid()), AgentTaskState::idle);
    EXPECT_EQ(byPid.value(second->pid()), AgentTaskState::working);
    EXPECT_EQ(byPid.values().count(AgentTaskState::working), 2) << "Kilo has been asked something too";
}

TEST(InstalledAgents, ProgramsThatOnlyLookLikeAgentsAreNone)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    const Installed installed;
    // As a module or not.
    constexpr char busyScript[] = "import('fs').then((fs) => {\n"
                                  "  fs.writeFileSync(process.env.HOME + '/started.' + process.pid, '');\n"
                                  "  for (;;) {}\n"
                                  "});\n";
    // The user's own folders named like tools, a clone of a tool's repository, and a script named like one.
    const QStringList scripts{u"src/pi/server.js"_s, u"src/pi/node_modules/.bin/vite.js"_s,
                              u"code/amp/scripts/build.js"_s, u"src/cline/scripts/build.mjs"_s, u"src/pi.js"_s};
    for (const QString &script : scripts)
        writeFile(homePath(script), busyScript);
    QDir().mkpath(homePath(u"bin"_s));
    QFile::copy(u"/bin/bash"_s, homePath(u"bin/.cline"_s));
    QFile::copy(u"/bin/bash"_s, homePath(u"bin/.pi"_s));

    std::vector<std::unique_ptr<Program>> programs;
    for (const QString &script : scripts.mid(0, 4))
        programs.push_back(installed.run(u"node "_s + homePath(script)));
    programs.push_back(installed.run(u"/bin/sh -c 'cd "_s + homePath(u"src"_s) + u" && exec node ./pi.js'"_s));
    programs.push_back(installed.run(homePath(u"bin/.cline"_s) + u' ' + installed.spin));
    programs.push_back(installed.run(homePath(u"bin/.pi"_s) + u' ' + installed.spin));
    programs.push_back(installed.run(u"/bin/bash -c 'exec -a amp /bin/bash "_s + installed.spin + u'\''));
    ASSERT_TRUE(eventually([] { return Installed::started() == 8; }, 30s)) << Installed::started() << [&] {
        QString errors;
        for (const std::unique_ptr<Program> &program : programs)
            errors += program->errors();
        return errors.toStdString();
    }();
    AgentScanner scanner(std::make_shared<platform::LinuxProcessList>(), QDir::homePath(), {});
    EXPECT_EQ(states(scanner.scan(Date::clock::now())), QStringList());
    waitForAWindow();
    EXPECT_EQ(states(scanner.scan(Date::clock::now())), QStringList());
}

} // namespace orlune::test
