#include "Orlune/Agents/Sessions/Apps/AgentAppSessionState.h"
#include "Orlune/Agents/Sessions/OpenCodeSessionState.h"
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
    EXPECT_EQ(OpenCodeSessionState::sessionFilter(u"/tmp/it's"_s, dateSince1970(10), {}),
              u"directory = '/tmp/it''s' AND time_updated >= 5000"_s);
    EXPECT_EQ(OpenCodeSessionState::sessionFilter({}, dateSince1970(10), {u"/a"_s, u"/b'"_s}),
              u"directory NOT IN ('/a', '/b''') AND time_updated >= 5000"_s);
    EXPECT_EQ(OpenCodeSessionState::sessionFilter(u"/"_s, dateSince1970(10), {}), u"time_updated >= 5000"_s);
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

TEST(OpenCodeSessionState, BothDatabaseLayoutsAreRead)
{
    const QString older = homePath(u".local/share/opencode/opencode.db"_s);
    makeDatabase(older, uR"(CREATE TABLE session (id TEXT, directory TEXT, time_updated INTEGER);
CREATE TABLE message (id TEXT, session_id TEXT, time_created INTEGER, data TEXT);
CREATE TABLE part (id TEXT, message_id TEXT, time_updated INTEGER, data TEXT);
INSERT INTO session VALUES ('s1', '/tmp/it''s', 9000000000000);
INSERT INTO message VALUES ('m1', 's1', 1, '{"role":"assistant","time":{}}');
INSERT INTO part VALUES ('p1', 'm1', 1, '{"type":"tool","tool":"edit","state":{"status":"running","time":{"start":0}}}');)"_s);
    const QStringList folders{homePath(u"elsewhere"_s), homePath(u".local/share"_s)};
    ASSERT_EQ(OpenCodeSessionState::database(u"OpenCode"_s, folders), older);
    EXPECT_FALSE(OpenCodeSessionState::database(u"Kilo"_s, folders));
    EXPECT_FALSE(OpenCodeSessionState::database(u"Pi"_s, folders));
    const std::optional<OpenCodeSessionState::Row> row =
        OpenCodeSessionState::latest(older, u"/tmp/it's"_s, dateSince1970(1e9), {});
    ASSERT_TRUE(row);
    EXPECT_EQ(OpenCodeSessionState::state(*row, false, now), AgentTaskState::waiting);
    EXPECT_FALSE(OpenCodeSessionState::latest(older, u"/elsewhere"_s, {}, {}));

    const QString newer = homePath(u".local/share/kilo/kilo.db"_s);
    makeDatabase(
        newer,
        uR"(CREATE TABLE session_v2 (id TEXT, directory TEXT, time_updated INTEGER, time_busy INTEGER, time_idle INTEGER);
CREATE TABLE session_message (session_id TEXT, seq INTEGER, type TEXT, data TEXT, time_updated INTEGER);
INSERT INTO session_v2 VALUES ('k', '/b', 9000000000000, 10, 20);
INSERT INTO session_message VALUES ('k', 1, 'user', '{}', 5);
INSERT INTO session_message VALUES ('k', 2, 'assistant', '{"finish":"stop","content":[]}', 6);)"_s);
    const std::optional<OpenCodeSessionState::Row> v2 = OpenCodeSessionState::latest(newer, {}, {}, {u"/a"_s});
    ASSERT_TRUE(v2);
    EXPECT_EQ(OpenCodeSessionState::state(*v2, false, now), AgentTaskState::idle);

    writeFile(homePath(u".local/share/opencode/garbage.db"_s), "not a database");
    EXPECT_FALSE(OpenCodeSessionState::latest(homePath(u".local/share/opencode/garbage.db"_s), {}, {}, {}));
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
