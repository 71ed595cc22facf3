#include "Orlune/Agents/Sessions/Apps/AgentAppSessionState.h"
#include "Orlune/Agents/Sessions/OpenCodeDatabases.h"
#include "Shared/Foundation/ChildProcess.h"
#include "Tests/Orlune/Agents/FakeProcesses.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QJsonDocument>

namespace orlune::test {

namespace {

/// A database made with the sqlite3 tool itself.
void makeDatabase(const QString &path, const QString &script)
{
    QDir().mkpath(QFileInfo(path).path());
    const ChildProcess::Outcome made =
        ChildProcess::run({.program = u"/usr/bin/sqlite3"_s, .arguments = {u"-init"_s, u"/dev/null"_s, path, script}});
    ASSERT_TRUE(made.succeeded()) << made.status;
}

QJsonObject object(const char *text)
{
    return json(text);
}

const Date now = dateSince1970(1'767'000'000);

} // namespace

TEST(OpenCodeSessionState, TheNewestMessageDecides)
{
    using Row = OpenCodeSessionState::Row;
    const auto bash = [](const char *status, double startedAgo) {
        return QJsonObject{
            {u"tool"_s, u"bash"_s},
            {u"state"_s,
             QJsonObject{{u"status"_s, QString::fromLatin1(status)},
                         {u"time"_s, QJsonObject{{u"start"_s, (secondsSince1970(now) - startedAgo) * 1000}}}}}};
    };
    const QJsonObject assistant = object(R"({"role":"assistant","time":{}})");
    struct Case {
        Row row;
        bool hasChild;
        std::optional<AgentTaskState> state;
    };
    const Case cases[] = {
        {{object(R"({"role":"user"})"), {}}, false, AgentTaskState::working},
        {{object(R"({"role":"system"})"), {}}, false, std::nullopt},
        {{object(R"({"role":"assistant","time":{"completed":1},"finish":"tool-calls"})"), {}},
         false,
         AgentTaskState::working},
        {{object(R"({"role":"assistant","time":{"completed":1},"finish":"stop"})"), {}}, false, AgentTaskState::idle},
        {{assistant, bash("running", 2.999)}, false, AgentTaskState::working},
        {{assistant, bash("running", 3)}, false, AgentTaskState::waiting},
        {{assistant, bash("running", 3)}, true, AgentTaskState::working},
        {{assistant, object(R"({"tool":"read","state":{"status":"running","time":{"start":0}}})")},
         false,
         AgentTaskState::working},
    };
    for (const Case &test : cases)
        EXPECT_EQ(OpenCodeSessionState::state(test.row, test.hasChild, now), test.state)
            << QJsonDocument(test.row.message).toJson().constData();

    const std::optional<Row> completed = OpenCodeSessionState::rowV2(
        object(R"({"role":"assistant","message":"{\"finish\":\"stop\"}","updated":5,"busy":1000,"idle":1000})"));
    ASSERT_TRUE(completed);
    EXPECT_EQ(OpenCodeSessionState::state(*completed, false, now), AgentTaskState::idle);
}

TEST(OpenCodeSessionState, FoldersAreQuotedIntoTheQuery)
{
    using Filter = OpenCodeSessionState::SessionFilter;
    EXPECT_EQ(OpenCodeSessionState::sessionFilter(Filter{.cwd = u"/tmp/it's"_s, .since = dateSince1970(10)}),
              u"directory = '/tmp/it''s' AND time_updated >= 5000"_s);
    EXPECT_EQ(OpenCodeSessionState::sessionFilter(Filter{.since = dateSince1970(10), .excluding = {u"/a"_s, u"/b'"_s}}),
              u"directory NOT IN ('/a', '/b''') AND time_updated >= 5000"_s);
    EXPECT_EQ(OpenCodeSessionState::sessionFilter(Filter{.cwd = u"/"_s, .since = dateSince1970(10)}),
              u"time_updated >= 5000"_s);
    EXPECT_EQ(OpenCodeSessionState::sessionFilter(Filter{.cwd = u"/w"_s,
                                                         .since = dateSince1970(10),
                                                         .createdFrom = dateSince1970(10),
                                                         .createdBefore = dateSince1970(20.5)}),
              u"directory = '/w' AND time_updated >= 5000 AND time_created >= 10000 AND time_created < 20500"_s);
}

TEST(OpenCodeSessionState, TheDataFolderIsWhereTheProcessWasToldToWrite)
{
    const QString usual = u"/home/u/.local/share"_s;
    QProcessEnvironment moved;
    moved.insert(u"XDG_DATA_HOME"_s, u"/data/orlune//"_s);
    struct Case {
        QProcessEnvironment own;
        std::optional<QHash<QString, QString>> process;
        QStringList folders;
    };
    const Case cases[] = {
        {{}, std::nullopt, {usual}},
        {moved, std::nullopt, {u"/data/orlune"_s, usual}},
        // What the process itself was started with decides, also when that is the usual folder.
        {moved, QHash<QString, QString>{}, {usual}},
        {{}, QHash<QString, QString>{{u"XDG_DATA_HOME"_s, u"/data/kilo"_s}}, {u"/data/kilo"_s}},
        {moved, QHash<QString, QString>{{u"XDG_DATA_HOME"_s, u"relative"_s}}, {usual}},
    };
    for (const Case &test : cases)
        EXPECT_EQ(OpenCodeSessionState::dataFolders(u"/home/u"_s, test.own, test.process), test.folders)
            << test.folders.join(u' ');
}

// The tables as the tools lay them out, with the columns that are read and those that must be filled.
constexpr char olderLayout[] = R"(
CREATE TABLE session (id TEXT PRIMARY KEY, project_id TEXT NOT NULL, directory TEXT NOT NULL, title TEXT NOT NULL,
  time_created INTEGER NOT NULL, time_updated INTEGER NOT NULL);
CREATE TABLE message (id TEXT PRIMARY KEY, session_id TEXT NOT NULL, time_created INTEGER NOT NULL,
  time_updated INTEGER NOT NULL, data TEXT NOT NULL);
CREATE TABLE part (id TEXT PRIMARY KEY, message_id TEXT NOT NULL, session_id TEXT NOT NULL,
  time_created INTEGER NOT NULL, time_updated INTEGER NOT NULL, data TEXT NOT NULL);)";
constexpr char newerLayout[] = R"(
CREATE TABLE session_v2 (id TEXT, directory TEXT, time_created INTEGER, time_updated INTEGER, time_busy INTEGER,
  time_idle INTEGER);
CREATE TABLE session_message (session_id TEXT, seq INTEGER, type TEXT, data TEXT, time_updated INTEGER);)";

TEST(OpenCodeDatabases, BothLayoutsAreReadInOneRunForAllTheirProcesses)
{
    using Filter = OpenCodeSessionState::SessionFilter;
    const QString older = homePath(u".local/share/opencode/opencode.db"_s);
    makeDatabase(older, QString::fromLatin1(olderLayout) + uR"(
INSERT INTO session VALUES ('s1', 'p', '/tmp/it''s', 't', 1, 9000000000000);
INSERT INTO message VALUES ('m0', 's1', 0, 0, '{"role":"user"}');
INSERT INTO message VALUES ('m1', 's1', 1, 1, '{"role":"assistant","time":{}}');
INSERT INTO part VALUES ('p0', 'm1', 's1', 1, 1, '{"type":"text"}');
INSERT INTO part VALUES ('p1', 'm1', 's1', 1, 1, '{"type":"tool","tool":"edit","state":{"status":"running","time":{"start":0}}}');
INSERT INTO session VALUES ('s2', 'p', '/b', 't', 1, 9000000000000);)"_s);
    const QStringList folders{homePath(u"elsewhere"_s), homePath(u".local/share"_s)};
    ASSERT_EQ(OpenCodeSessionState::database(u"OpenCode"_s, folders), older);
    EXPECT_FALSE(OpenCodeSessionState::database(u"Kilo"_s, folders));
    EXPECT_FALSE(OpenCodeSessionState::database(u"Pi"_s, folders));

    OpenCodeDatabases databases;
    const OpenCodeDatabases::Processes processes{{10, Filter{.cwd = u"/tmp/it's"_s, .since = dateSince1970(1e9)}},
                                                 {11, Filter{.cwd = u"/elsewhere"_s}},
                                                 {12, Filter{.cwd = u"/b"_s}}};
    for (int round = 0; round < 2; ++round) {
        const auto read = databases.read(older, processes);
        ASSERT_TRUE(read) << round;
        ASSERT_EQ(read->size(), 3) << round;
        ASSERT_TRUE(read->value(10).row);
        EXPECT_EQ(OpenCodeSessionState::state(read->value(10), false, now), AgentTaskState::waiting);
        EXPECT_EQ(read->value(11), OpenCodeSessionState::Reading{}) << "no session of its own";
        EXPECT_EQ(OpenCodeSessionState::state(read->value(11), false, now), AgentTaskState::idle);
        EXPECT_TRUE(read->value(12).hasSession);
        EXPECT_EQ(OpenCodeSessionState::state(read->value(12), false, now), std::nullopt) << "nothing said yet";
    }
    EXPECT_EQ(databases.runs(), 3) << "the newer layout is tried once";

    const QString newer = homePath(u".local/share/kilo/kilo.db"_s);
    makeDatabase(newer, QString::fromLatin1(newerLayout) + uR"(
INSERT INTO session_v2 VALUES ('k', '/b', 1, 9000000000000, 10, 20);
INSERT INTO session_message VALUES ('k', 1, 'user', '{}', 5);
INSERT INTO session_message VALUES ('k', 2, 'assistant', '{"finish":"stop","content":[]}', 6);
INSERT INTO session_message VALUES ('k', 3, 'system', '{}', 7);)"_s);
    const auto v2 = databases.read(newer, {{20, Filter{.excluding = {u"/a"_s}}}, {21, Filter{.cwd = u"/a"_s}}});
    ASSERT_TRUE(v2);
    EXPECT_EQ(OpenCodeSessionState::state(v2->value(20), false, now), AgentTaskState::idle);
    EXPECT_FALSE(v2->value(21).hasSession);
    EXPECT_EQ(databases.runs(), 4);

    // A file put in the database's place is learned anew, and so is a database that moved to the other layout.
    ASSERT_TRUE(QFile::rename(older, older + u".old"_s));
    makeDatabase(older, QString::fromLatin1(newerLayout));
    ASSERT_TRUE(databases.read(older, processes));
    EXPECT_EQ(databases.runs(), 5);
    makeDatabase(newer, uR"(DROP TABLE session_v2; DROP TABLE session_message;)"_s + QString::fromLatin1(olderLayout));
    ASSERT_TRUE(databases.read(newer, processes));
    ASSERT_TRUE(databases.read(newer, processes));
    EXPECT_EQ(databases.runs(), 8);

    writeFile(homePath(u".local/share/opencode/garbage.db"_s), "not a database");
    EXPECT_FALSE(databases.read(homePath(u".local/share/opencode/garbage.db"_s), processes));
    EXPECT_FALSE(databases.read(homePath(u".local/share/opencode/missing.db"_s), processes));
}

TEST(OpenCodeDatabases, InOneFolderASessionIsThatOfTheProcessThatStartedLastBeforeIt)
{
    using Filter = OpenCodeSessionState::SessionFilter;
    const QString path = homePath(u".local/share/kilo/kilo.db"_s);
    // A was started at 100 s and finished its session; B, started at 200 s, works on its own.
    makeDatabase(path, QString::fromLatin1(olderLayout) + uR"(
INSERT INTO session VALUES ('a', 'p', '/w', 't', 150000, 160000);
INSERT INTO message VALUES ('ma', 'a', 150000, 160000, '{"role":"assistant","time":{"completed":1},"finish":"stop"}');
INSERT INTO session VALUES ('b', 'p', '/w', 't', 250000, 260000);
INSERT INTO message VALUES ('mb', 'b', 250000, 260000, '{"role":"user"}');)"_s);
    OpenCodeDatabases databases;
    const auto read =
        databases.read(path,
                       {{1, Filter{.cwd = u"/w"_s, .since = dateSince1970(100), .createdBefore = dateSince1970(200)}},
                        {2, Filter{.cwd = u"/w"_s, .since = dateSince1970(200), .createdFrom = dateSince1970(200)}},
                        {3, Filter{.cwd = u"/w"_s, .since = dateSince1970(300)}}});
    ASSERT_TRUE(read);
    EXPECT_EQ(OpenCodeSessionState::state(read->value(1), false, now), AgentTaskState::idle);
    EXPECT_EQ(OpenCodeSessionState::state(read->value(2), false, now), AgentTaskState::working);
    EXPECT_FALSE(read->value(3).hasSession) << "reopened after its older sessions";
}

TEST(AgentAppSessionState, CursorComposersAndTheirRunningTools)
{
    auto machine = std::make_shared<FakeProcesses>();
    machine->support = homePath(u"Library/Application Support"_s);
    AgentAppSessionState apps(machine, QDir::homePath());
    EXPECT_EQ(apps.read(u"Cursor"_s, {}, 1, now), std::nullopt);

    makeDatabase(apps.cursorDatabase(), uR"(CREATE TABLE cursorDiskKV (key TEXT, value TEXT);)"_s);
    EXPECT_EQ(apps.read(u"Cursor"_s, {}, 1, now), AgentTaskState::unknown);

    makeDatabase(apps.cursorDatabase(), uR"(
INSERT INTO cursorDiskKV VALUES ('composerData:ab-12', '{"status":"completed","lastUpdatedAt":2000000000000}');
INSERT INTO cursorDiskKV VALUES ('composerData:x''y', '{"status":"completed","lastUpdatedAt":2000000000000}');)"_s);
    EXPECT_EQ(apps.read(u"Cursor"_s, dateSince1970(1.9e9), 1, now), AgentTaskState::idle);
    makeDatabase(
        apps.cursorDatabase(),
        uR"(INSERT INTO cursorDiskKV VALUES ('bubbleId:ab-12:1', '{"toolFormerData":{"status":"loading"}}');)"_s);
    EXPECT_EQ(apps.read(u"Cursor"_s, dateSince1970(1.9e9), 1, now), AgentTaskState::working);

    EXPECT_FALSE(AgentAppSessionState::cursorGenerating(u"aborted"_s, 2, false));
    EXPECT_TRUE(AgentAppSessionState::cursorGenerating({}, 0, true));
}

TEST(AgentAppSessionState, KiroAndHermesStores)
{
    auto machine = std::make_shared<FakeProcesses>();
    AgentAppSessionState apps(machine, QDir::homePath());
    EXPECT_EQ(apps.read(u"Kiro"_s, {}, 1, now), std::nullopt);
    QDir().mkpath(homePath(u".kiro/sessions"_s));
    EXPECT_EQ(apps.read(u"Kiro"_s, {}, 1, now), AgentTaskState::unknown);
    writeFile(homePath(u".kiro/sessions/w/sess_1/messages.jsonl"_s),
              R"({"payload":{"type":"turn_start"}})"
              "\n"
              R"({"payload":{"type":"pending_interaction","toolCallId":"c"}})"
              "\n");
    writeFile(homePath(u".kiro/sessions/cli/sess_2/messages.jsonl"_s),
              R"({"payload":{"type":"turn_end"}})"
              "\n");
    EXPECT_EQ(apps.read(u"Kiro"_s, {}, 1, now), AgentTaskState::waiting);
    EXPECT_EQ(AgentAppSessionState::kiro(QStringList{uR"({"payload":{"type":"pending_interaction"}})"_s,
                                                     uR"({"payload":{"type":"turn_end"}})"_s}),
              AgentTaskState::idle);
    EXPECT_EQ(AgentAppSessionState::kiro(QStringList{uR"({"payload":{"type":"assistant"}})"_s}),
              AgentTaskState::working);

    EXPECT_EQ(apps.read(u"Hermes Agent"_s, {}, 1, now), std::nullopt);
    makeDatabase(homePath(u".hermes/state.db"_s), uR"(CREATE TABLE session_turn_leases (expires_at REAL);
CREATE TABLE messages (timestamp REAL);
INSERT INTO session_turn_leases VALUES (1767000001.5);)"_s);
    EXPECT_EQ(apps.read(u"Hermes Agent"_s, {}, 1, now), AgentTaskState::working);
    EXPECT_EQ(apps.read(u"Hermes Agent"_s, {}, 1, now + 2s), std::nullopt);
    EXPECT_EQ(AgentAppSessionState::hermes(0, 1767000001, dateSince1970(1767000000)), AgentTaskState::idle);
    EXPECT_EQ(apps.read(u"Codex App"_s, {}, 1, now), std::nullopt);
}

TEST(AgentAppSessionState, TheHarnessDecoderRunsOnlyForOurOwnProcessAndOncePerFileVersion)
{
    const QString runs = homePath(u"decoder-runs"_s);
    const QString decoder = homePath(u"Harness"_s);
    writeFile(decoder, "#!/bin/sh\necho run >> '" + runs.toUtf8() + "'\nprintf 'turn/start\\napproval/asked\\n'\n",
              0755);
    writeFile(homePath(u".dsh/sessions/p/session-1/session.v4.jsonl.zstd"_s), "frames");

    auto machine = std::make_shared<FakeProcesses>();
    AgentAppSessionState apps(machine, QDir::homePath());
    EXPECT_EQ(apps.read(u"DeepSeek Harness"_s, {}, 40, now), std::nullopt) << "no path from the kernel";
    machine->executables.insert(40, decoder);
    EXPECT_EQ(apps.read(u"DeepSeek Harness"_s, {}, 40, now), AgentTaskState::waiting);
    EXPECT_EQ(apps.read(u"DeepSeek Harness"_s, {}, 40, now), AgentTaskState::waiting);
    EXPECT_EQ(readFile(runs), "run\n");
    EXPECT_EQ(apps.read(u"DeepSeek Harness"_s, dateSince1970(4e9), 40, now), std::nullopt) << "older than the app";

    EXPECT_EQ(AgentAppSessionState::deepSeek(QStringList{u"turn/start"_s, u"turn/end"_s}), AgentTaskState::idle);
    EXPECT_EQ(AgentAppSessionState::deepSeek(QStringList{u"other"_s}), std::nullopt);
}

TEST(AgentSessionState, AnAppAdoptsItsSiblingsFreshestSession)
{
    const auto snapshot = [](const char *provider, Seconds ago, AgentTaskState state) {
        return AgentSessionSnapshot{.provider = QString::fromLatin1(provider), .state = state, .updatedAt = now - ago};
    };
    const QList<AgentSessionSnapshot> snapshots{snapshot("Codex", 599s, AgentTaskState::working),
                                                snapshot("Codex", 600s, AgentTaskState::idle),
                                                snapshot("Claude Code", 1s, AgentTaskState::idle)};
    EXPECT_EQ(AgentSessionState::newest(snapshots, u"Codex"_s, {}, now), snapshots[0]);
    EXPECT_EQ(AgentSessionState::newest(snapshots, u"Codex"_s, now - 500s, now), std::nullopt);
    EXPECT_EQ(AgentAppSessionState::combined({AgentTaskState::idle, AgentTaskState::waiting}), AgentTaskState::waiting);
    EXPECT_EQ(AgentAppSessionState::combined({}), AgentTaskState::unknown);
}

} // namespace orlune::test
