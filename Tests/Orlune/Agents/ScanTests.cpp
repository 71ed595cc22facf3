#include "Orlune/Agents/AgentScanner.h"
#include "Orlune/Agents/Scan/AgentCommand.h"
#include "Tests/Orlune/Agents/FakeProcesses.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QElapsedTimer>

#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlune::test {

namespace {

struct Scan {
    explicit Scan(const QProcessEnvironment &environment = {}) : scanner(machine, QDir::homePath(), environment)
    {
        machine->support = homePath(u"Library/Application Support"_s);
    }

    QList<AgentThread> threads() { return scanner.scan(clock.now()); }
    AgentThread thread(const QString &id)
    {
        for (const AgentThread &found : threads())
            if (found.id == id)
                return found;
        ADD_FAILURE() << "no thread " << id;
        return {};
    }

    ManualClock clock;
    std::shared_ptr<FakeProcesses> machine = std::make_shared<FakeProcesses>();
    AgentScanner scanner;
};

QByteArray record(const QString &text)
{
    return text.toUtf8() + '\n';
}

QByteArray claudeRecord(const char *type, const QString &cwd, Date at)
{
    return record(
        uR"({"type":"%1","cwd":"%2","timestamp":"%3"})"_s.arg(QString::fromLatin1(type), cwd, Iso8601::format(at)));
}

QByteArray codexRecords(const char *event, const QString &cwd, Date at)
{
    return record(uR"({"type":"session_meta","payload":{"cwd":"%1"}})"_s.arg(cwd))
        + record(uR"({"type":"event_msg","timestamp":"%1","payload":{"type":"%2"}})"_s.arg(Iso8601::format(at),
                                                                                           QString::fromLatin1(event)));
}

} // namespace

TEST(AgentCommand, GivesTheWholeOutputOrNothing)
{
    const auto shell = [](const QString &script, qint64 cap = 100, Seconds timeout = 5s) {
        return AgentCommand::run(u"/bin/sh"_s, {u"-c"_s, script}, timeout, cap);
    };
    EXPECT_EQ(shell(u"printf 0123456789"_s, 10), u"0123456789"_s);
    EXPECT_EQ(shell(u"printf 0123456789x"_s, 10), std::nullopt);
    EXPECT_EQ(shell(u"echo out; exit 1"_s), std::nullopt);
    EXPECT_EQ(shell(u"printf '\\377'"_s), std::nullopt);
    EXPECT_EQ(AgentCommand::run(u"/nonexistent"_s, {}, 1s, 10), std::nullopt);

    // Neither a child that ignores the request to end nor a grandchild that keeps the pipe holds the scan.
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(shell(u"trap '' TERM; while :; do sleep 0.1; done"_s, 100, 300ms), std::nullopt);
    EXPECT_EQ(shell(u"sleep 30 & echo started"_s, 100, 300ms), u"started\n"_s);
    EXPECT_LT(elapsed.elapsed(), 5000);
}

TEST(AgentScan, ClaudeCodeFromItsTranscriptAndTheIndex)
{
    Scan scan;
    const Date now = scan.clock.now();
    scan.machine->run(501, {u"claude"_s}, u"/w/api"_s, 1, 60);
    writeFile(homePath(u".claude/projects/api/s.jsonl"_s),
              record(uR"({"type":"approval_request","sessionId":"sess1234","cwd":"/w/api","timestamp":"%1"})"_s.arg(
                  Iso8601::format(now - 10s))));
    writeFile(homePath(u".claude/session_index.jsonl"_s),
              record(uR"({"sessionId":"sess1234","status":"busy","name":"Refactor","host":"Terminal"})"_s));

    const AgentThread thread = scan.thread(u"Claude Code-501"_s);
    EXPECT_EQ(thread.state, AgentTaskState::waiting) << "the transcript outranks the index";
    EXPECT_EQ(thread.sessionID, u"sess1234"_s);
    EXPECT_EQ(thread.displayName, u"Refactor"_s);
    EXPECT_EQ(thread.host, u"Terminal"_s);

    scan.machine->run(502, {u"claude"_s, u"--resume"_s, u"other99"_s});
    writeFile(homePath(u".claude/session_index.jsonl"_s),
              record(uR"({"sessionId":"other99","status":"waiting","updatedAt":"%1"})"_s.arg(Iso8601::format(now))));
    const AgentThread claimed = scan.thread(u"Claude Code-502"_s);
    EXPECT_EQ(claimed.state, AgentTaskState::waiting) << "with no transcript, the index's claim decides";
    EXPECT_EQ(claimed.displayName, u"Claude Code — session er99"_s);
}

TEST(AgentScan, TranscriptsAreReadWhereTheToolsVariablesMoveThem)
{
    QProcessEnvironment environment;
    environment.insert(u"CLAUDE_CONFIG_DIR"_s, homePath(u"config/claude"_s));
    environment.insert(u"CODEX_HOME"_s, homePath(u"config/codex"_s));
    Scan scan(environment);
    const Date now = scan.clock.now();
    struct Case {
        const char *claudeType;
        const char *codexEvent;
        AgentTaskState state;
    };
    const Case cases[] = {
        {"user", "task_started", AgentTaskState::working},
        {"approval_request", "exec_approval_request", AgentTaskState::waiting},
        {"system", "task_complete", AgentTaskState::idle},
    };
    for (int index = 0; index < 3; ++index) {
        const Case &test = cases[index];
        const QString folder = u"/w/%1"_s.arg(index);
        scan.machine->run(100 + index, {u"claude"_s}, folder);
        scan.machine->run(200 + index, {u"codex"_s}, folder);
        QByteArray claude = claudeRecord(test.claudeType, folder, now - 5s);
        if (test.state == AgentTaskState::idle)
            claude.replace("\"system\"", "\"system\",\"subtype\":\"turn_duration\"");
        writeFile(homePath(u"config/claude/projects/p%1/s.jsonl"_s.arg(index)), claude);
        writeFile(homePath(u"config/codex/sessions/2026/01/0%1/s.jsonl"_s.arg(index + 1)),
                  codexRecords(test.codexEvent, folder, now - 5s));
    }
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(scan.thread(u"Claude Code-%1"_s.arg(100 + index)).state, cases[index].state) << index;
        EXPECT_EQ(scan.thread(u"Codex-%1"_s.arg(200 + index)).state, cases[index].state) << index;
    }

    // The usual folders are still read, for the tools started without the variables.
    scan.machine->run(300, {u"claude"_s}, u"/w/usual"_s);
    writeFile(homePath(u".claude/projects/u/s.jsonl"_s), claudeRecord("user", u"/w/usual"_s, now - 5s));
    EXPECT_EQ(scan.thread(u"Claude Code-300"_s).state, AgentTaskState::working);
}

TEST(AgentScan, APipeWhereASessionFileBelongsHoldsNothingUp)
{
    Scan scan;
    const Date now = scan.clock.now();
    const QString kiro = u"/Applications/Kiro.app/Contents/MacOS/Kiro"_s;
    const QString harness = u"/Applications/DeepSeek Harness.app/Contents/MacOS/DeepSeek Harness"_s;
    const QString decoder = homePath(u"Harness"_s);
    writeFile(decoder, "#!/bin/sh\nexec cat \"$3\"\n", 0755);
    scan.machine->executableFiles = {kiro, harness};
    scan.machine->executables.insert(61, decoder);
    scan.machine->run(50, {u"claude"_s}, u"/w/a"_s);
    scan.machine->run(51, {u"codex"_s}, u"/w/b"_s);
    scan.machine->run(60, {kiro});
    scan.machine->run(61, {harness});

    writeFile(homePath(u".claude/projects/p/s.jsonl"_s), claudeRecord("user", u"/w/a"_s, now - 5s));
    writeFile(homePath(u".codex/sessions/2026/01/01/s.jsonl"_s), codexRecords("task_started", u"/w/b"_s, now - 5s));
    writeFile(homePath(u".kiro/sessions/w/sess_1/messages.jsonl"_s),
              R"({"payload":{"type":"turn_start"}})"
              "\n");
    writeFile(homePath(u".dsh/sessions/p/session-1/session.v4.jsonl.zstd"_s), "approval/asked\n");
    const QStringList pipes{
        homePath(u".claude/projects/p/pipe.jsonl"_s),
        homePath(u".codex/sessions/2026/01/01/pipe.jsonl"_s),
        homePath(u".kiro/sessions/w/sess_2/messages.jsonl"_s),
        homePath(u".dsh/sessions/p/session-2/session.v4.jsonl.zstd"_s),
    };
    for (const QString &pipe : pipes) {
        QDir().mkpath(QFileInfo(pipe).path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0) << pipe;
    }

    for (int round = 0; round < 2; ++round) {
        std::future<QList<AgentThread>> scanning = std::async(std::launch::async, [&] { return scan.threads(); });
        const bool finished = scanning.wait_for(20s) == std::future_status::ready;
        // A scan stuck on a pipe is let go, so that the test can end.
        for (const QString &pipe : pipes)
            if (const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK); writer >= 0)
                ::close(writer);
        ASSERT_TRUE(finished) << "the scan waits on a pipe";
        QHash<QString, AgentTaskState> states;
        for (const AgentThread &thread : scanning.get())
            states.insert(thread.id, thread.state);
        EXPECT_EQ(states,
                  (QHash<QString, AgentTaskState>{{u"Claude Code-50"_s, AgentTaskState::working},
                                                  {u"Codex-51"_s, AgentTaskState::working},
                                                  {u"Kiro-60"_s, AgentTaskState::working},
                                                  {u"DeepSeek Harness-61"_s, AgentTaskState::waiting}}))
            << round;
    }
}

TEST(AgentScan, CpuDecidesForToolsWithoutTranscripts)
{
    Scan scan;
    scan.machine->run(10, {u"aider"_s}, u"/w"_s);
    scan.machine->run(11, {u"make"_s}, {}, 10);
    scan.machine->run(20, {u"pi"_s});
    scan.machine->cpu = QList<platform::ProcessUsage>{{10, 1, 1, u"aider"_s}, {11, 10, 7, u"make"_s}};
    const QList<AgentThread> threads = scan.threads();
    ASSERT_EQ(threads.size(), 2);
    EXPECT_EQ(threads[0].id, u"Aider-10"_s);
    EXPECT_EQ(threads[0].state, AgentTaskState::working);
    EXPECT_EQ(threads[0].displayName, u"Aider — w"_s);
    EXPECT_EQ(threads[1].state, AgentTaskState::unknown);

    scan.machine->cpu.reset();
    EXPECT_EQ(scan.thread(u"Aider-10"_s).state, AgentTaskState::unknown) << "a failed listing: nobody is busy";
    scan.machine->listing.reset();
    EXPECT_TRUE(scan.threads().isEmpty());
}

TEST(AgentScan, DesktopAppsWaitOutTheirStartAndAdoptTheirSiblings)
{
    Scan scan;
    const QString codexApp = u"/Applications/Codex.app/Contents/MacOS/Codex"_s;
    const QString cursorApp = u"/Applications/Cursor.app/Contents/MacOS/Cursor"_s;
    scan.machine->executableFiles = {codexApp, cursorApp};
    scan.machine->run(812, {codexApp}, {}, 1, 3600);
    scan.machine->run(900, {cursorApp}, {}, 1, 44);
    scan.machine->cpu = QList<platform::ProcessUsage>{
        {812, 1, 50, codexApp}, {900, 1, 0, cursorApp}, {901, 900, 50, u"/usr/bin/clang"_s}};
    EXPECT_EQ(scan.thread(u"Codex App-812"_s).state, AgentTaskState::unknown) << "CPU never decides for it";
    EXPECT_EQ(scan.thread(u"Cursor-900"_s).state, AgentTaskState::unknown) << "still starting";
    EXPECT_TRUE(scan.thread(u"Cursor-900"_s).isApp);

    scan.machine->listing->last().elapsedSeconds = 46;
    EXPECT_EQ(scan.thread(u"Cursor-900"_s).state, AgentTaskState::working);

    writeFile(homePath(u".codex/sessions/2026/01/01/r.jsonl"_s),
              record(uR"({"type":"event_msg","timestamp":"%1","payload":{"type":"task_started"}})"_s.arg(
                  Iso8601::format(scan.clock.now() - 599s))));
    EXPECT_EQ(scan.thread(u"Codex App-812"_s).state, AgentTaskState::working);
    scan.clock.advance(1s);
    EXPECT_EQ(scan.thread(u"Codex App-812"_s).state, AgentTaskState::unknown);
    scan.machine->parents = QList<platform::ProcessParent>{{813, 812, u"node"_s}, {814, 813, u"/bin/zsh"_s}};
    EXPECT_EQ(scan.thread(u"Codex App-812"_s).state, AgentTaskState::working) << "a shell runs below it";
}

TEST(AgentScan, OpenCodeFromItsDatabaseInAFolderWithAQuote)
{
    Scan scan;
    const QString folder = homePath(u"it's here"_s);
    scan.machine->run(30, {u"opencode"_s}, folder, 1, 10);
    QDir().mkpath(homePath(u".local/share/opencode"_s));
    const QString script = u"CREATE TABLE session (id TEXT, directory TEXT, time_updated INTEGER);"
                           "CREATE TABLE message (id TEXT, session_id TEXT, time_created INTEGER, data TEXT);"
                           "CREATE TABLE part (id TEXT, message_id TEXT, time_updated INTEGER, data TEXT);"
                           "INSERT INTO session VALUES ('s', '%1', 9000000000000);"
                           "INSERT INTO message VALUES ('m', 's', 1, '{\"role\":\"user\"}');"_s.arg(
                               QString(folder).replace(u'\'', u"''"_s));
    ASSERT_TRUE(
        AgentCommand::run(u"/usr/bin/sqlite3"_s, {homePath(u".local/share/opencode/opencode.db"_s), script}, 5s, 1000));
    EXPECT_EQ(scan.thread(u"OpenCode-30"_s).state, AgentTaskState::working) << "the database outranks CPU";
}

TEST(AgentScan, OpenCodeAndKiloAreIdleUntilTheirOwnSessionSaysOtherwise)
{
    Scan scan;
    const Date now = scan.clock.now();
    const auto milliseconds = [&](Seconds ago) { return QString::number(qint64(secondsSince1970(now - ago) * 1000)); };
    const QString kilo = homePath(u".local/share/kilo/kilo.db"_s);
    const QString opencode = homePath(u".local/share/opencode/opencode.db"_s);
    QDir().mkpath(QFileInfo(kilo).path());
    QDir().mkpath(QFileInfo(opencode).path());
    const auto sql = [](const QString &database, const QString &script) {
        ASSERT_TRUE(AgentCommand::run(u"/usr/bin/sqlite3"_s, {database, script}, 5s, 1000)) << script.toStdString();
    };
    // Kilo's layout, with a session of a run in /w that ended an hour ago; OpenCode's of the newer one, empty.
    sql(kilo,
        uR"(CREATE TABLE session (id TEXT, directory TEXT, time_created INTEGER, time_updated INTEGER);
CREATE TABLE message (id TEXT, session_id TEXT, time_created INTEGER, data TEXT);
CREATE TABLE part (id TEXT, message_id TEXT, time_updated INTEGER, data TEXT);
INSERT INTO session VALUES ('old', '/w', %1, %1);
INSERT INTO message VALUES ('m', 'old', %1, '{"role":"assistant","time":{"completed":1},"finish":"stop"}');)"_s.arg(
            milliseconds(3600s)));
    sql(opencode, uR"(CREATE TABLE session_v2 (id TEXT, directory TEXT, time_created INTEGER, time_updated INTEGER,
  time_busy INTEGER, time_idle INTEGER);
CREATE TABLE session_message (session_id TEXT, seq INTEGER, type TEXT, data TEXT, time_updated INTEGER);)"_s);

    // Opened again in /w, and opened in /o, and left alone, while their own processes keep a core busy.
    scan.machine->run(40, {u"/usr/lib/node_modules/@kilocode/cli/bin/.kilo"_s}, u"/w"_s, 1, 600);
    scan.machine->run(50, {u"opencode"_s}, u"/o"_s, 1, 60);
    scan.machine->cpu = QList<platform::ProcessUsage>{{40, 1, 15, u".kilo"_s}, {50, 1, 15, u"opencode"_s}};
    const auto states = [&] {
        QHash<QString, AgentTaskState> found;
        for (const AgentThread &thread : scan.threads())
            found.insert(thread.id, thread.state);
        return found;
    };
    EXPECT_EQ(states(),
              (QHash<QString, AgentTaskState>{{u"Kilo-40"_s, AgentTaskState::working},
                                              {u"OpenCode-50"_s, AgentTaskState::working}}))
        << "where the database is only the likeliest place, CPU decides";
    scan.machine->environments = {{40, {}}, {50, {}}};
    const int runs = scan.scanner.databaseRuns();
    EXPECT_EQ(states(),
              (QHash<QString, AgentTaskState>{{u"Kilo-40"_s, AgentTaskState::idle},
                                              {u"OpenCode-50"_s, AgentTaskState::idle}}));
    EXPECT_EQ(scan.scanner.databaseRuns(), runs + 2) << "one run for each database";

    // A second Kilo in /w, started a minute after the first; each is asked something in turn, and a third process
    // in another folder shares the database.
    scan.machine->run(41, {u"/usr/lib/node_modules/@kilocode/cli/bin/.kilo"_s}, u"/w"_s, 1, 540);
    scan.machine->run(42, {u"/usr/lib/node_modules/@kilocode/cli/bin/.kilo"_s}, u"/x"_s, 1, 30);
    scan.machine->environments.insert(41, {});
    scan.machine->environments.insert(42, {});
    sql(kilo,
        uR"(INSERT INTO session VALUES ('a', '/w', %1, %2);
INSERT INTO message VALUES ('ma', 'a', %2, '{"role":"assistant","time":{"completed":1},"finish":"stop"}');
INSERT INTO session VALUES ('b', '/w', %3, %4);
INSERT INTO message VALUES ('mb', 'b', %4, '{"role":"user"}');)"_s.arg(milliseconds(590s), milliseconds(20s),
                                                                       milliseconds(500s), milliseconds(1s)));
    sql(opencode, uR"(INSERT INTO session_v2 VALUES ('s', '/o', %1, %1, 1, 0);
INSERT INTO session_message VALUES ('s', 1, 'user', '{}', %1);)"_s.arg(milliseconds(1s)));
    EXPECT_EQ(states(),
              (QHash<QString, AgentTaskState>{{u"Kilo-40"_s, AgentTaskState::idle},
                                              {u"Kilo-41"_s, AgentTaskState::working},
                                              {u"Kilo-42"_s, AgentTaskState::idle},
                                              {u"OpenCode-50"_s, AgentTaskState::working}}));
    EXPECT_EQ(scan.scanner.databaseRuns(), runs + 4);
}

} // namespace orlune::test
