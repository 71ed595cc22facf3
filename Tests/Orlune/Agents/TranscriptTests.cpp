#include "Orlune/Agents/Scan/AgentProcessDescriptor.h"
#include "Orlune/Agents/Sessions/AgentSessionFiles.h"
#include "Orlune/Agents/Sessions/AgentTaskCorrelation.h"
#include "Tests/Support/Testing.h"

#include <QDir>

#include <utime.h>

namespace orlune::test {

namespace {

QByteArray lines(std::initializer_list<const char *> records)
{
    QByteArray bytes;
    for (const char *record : records)
        bytes += QByteArray(record) + '\n';
    return bytes;
}

AgentSessionSnapshot claude(const QByteArray &records)
{
    return AgentTaskAdapter::snapshot(u"Claude Code"_s, records, records, false);
}

AgentSessionSnapshot codex(const QByteArray &records)
{
    return AgentTaskAdapter::snapshot(u"Codex"_s, records, records, false);
}

Date at(const char *text)
{
    return *Iso8601::parse(QString::fromLatin1(text));
}

void touch(const QString &path, double secondsSince1970)
{
    const utimbuf times{time_t(secondsSince1970), time_t(secondsSince1970)};
    ::utime(QFile::encodeName(path).constData(), &times);
}

AgentProcessDescriptor process(const QString &provider)
{
    return {.pid = 1, .provider = provider};
}

} // namespace

TEST(AgentTranscripts, ClaudeCodeTurnsAndToolCalls)
{
    const AgentSessionSnapshot working = claude(lines({
        R"({"type":"user","sessionId":"s1","cwd":"/w","timestamp":"2026-03-01T10:00:00Z","message":{"content":"go"}})",
        R"({"type":"assistant","timestamp":"2026-03-01T10:00:01Z","message":{"stop_reason":"tool_use","content":[{"type":"tool_use","name":"Bash","id":"t1"}]}})",
        R"({"type":"user","timestamp":"2026-03-01T10:00:05Z","message":{"content":[{"type":"tool_result","tool_use_id":"t1"}]}})",
    }));
    EXPECT_EQ(working.sessionID, u"s1"_s);
    EXPECT_EQ(working.cwd, u"/w"_s);
    EXPECT_EQ(working.state, AgentTaskState::working);
    EXPECT_EQ(working.updatedAt, at("2026-03-01T10:00:05Z"));
    EXPECT_EQ(working.activity,
              (AgentDisplayActivity{u"Bash"_s, at("2026-03-01T10:00:01Z"), at("2026-03-01T10:00:05Z"), u"t1"_s}));

    const QByteArray openCall = lines({
        R"({"type":"assistant","timestamp":"2026-03-01T10:00:01Z","message":{"content":[{"type":"tool_use","name":"computer","id":"t2"}]}})",
        R"({"type":"user","timestamp":"2026-03-01T10:00:02Z","message":{"content":"stop"}})",
    });
    EXPECT_EQ(claude(openCall).activity, std::nullopt) << "a prompt drops an unfinished call";

    const AgentSessionSnapshot idle = claude(lines({
        R"({"type":"user","timestamp":"2026-03-01T10:00:00Z"})",
        R"({"type":"system","subtype":"turn_duration"})",
    }));
    EXPECT_EQ(idle.state, AgentTaskState::idle);
    EXPECT_EQ(idle.updatedAt, std::nullopt) << "a record without a time clears it";

    // A turn that hit the usage limit writes nothing after this record.
    const AgentSessionSnapshot limited = claude(lines({
        R"({"type":"user","timestamp":"2026-03-01T10:00:00Z"})",
        R"({"type":"assistant","isApiErrorMessage":true,"error":"rate_limit","timestamp":"2026-03-01T10:00:03Z","message":{"content":[]}})",
    }));
    EXPECT_EQ(limited.state, AgentTaskState::idle);
    EXPECT_EQ(limited.updatedAt, at("2026-03-01T10:00:03Z"));

    EXPECT_EQ(claude(lines({R"({"type":"approval_request"})"})).state, AgentTaskState::waiting);
    EXPECT_EQ(claude(lines({R"({"type":"user","sessionId":7})", R"(not json)", R"([1])"})),
              (AgentSessionSnapshot{.provider = u"Claude Code"_s, .state = AgentTaskState::working}));
}

TEST(AgentTranscripts, ATailGivesWhatItsRecordsGiveInOrder)
{
    const QByteArray tail = lines({
        R"({"type":"user","sessionId":"s1","cwd":"/a","timestamp":"2026-03-01T10:00:00Z","message":{"content":"go"}})",
        R"({"type":"assistant","timestamp":"2026-03-01T10:00:01Z","message":{"content":[{"type":"tool_use","name":"Read","id":"r1"}]}})",
        R"({"type":"user","timestamp":"2026-03-01T10:00:02Z","message":{"content":[{"type":"tool_result","tool_use_id":"r1"}]}})",
        R"({"type":"assistant","isSidechain":true,"timestamp":"2026-03-01T10:00:03Z","message":{"content":[{"type":"tool_use","name":"Side","id":"x"}]}})",
        R"({"type":"system","subtype":"other","sessionId":7})",
    });
    const AgentSessionSnapshot snapshot = AgentTaskAdapter::snapshot(u"Claude Code"_s, {}, "cut\n" + tail, true);
    EXPECT_EQ(snapshot,
              (AgentSessionSnapshot{.provider = u"Claude Code"_s,
                                    .sessionID = u"s1"_s,
                                    .cwd = u"/a"_s,
                                    .state = AgentTaskState::working,
                                    .updatedAt = at("2026-03-01T10:00:02Z"),
                                    .activity = AgentDisplayActivity{u"Read"_s, at("2026-03-01T10:00:01Z"),
                                                                     at("2026-03-01T10:00:02Z"), u"r1"_s}}));
}

TEST(AgentTranscripts, ACodexTailKeepsItsTurnAndDescriptionFromBeforeItsLastCall)
{
    const QByteArray tail = lines({
        R"({"type":"session_meta","payload":{"id":"c9","cwd":"/r"}})",
        R"({"type":"event_msg","timestamp":"2026-03-01T10:00:00Z","payload":{"type":"task_started"}})",
        R"({"type":"response_item","payload":{"type":"message","content":"task_complete is what it says"}})",
        R"({"type":"event_msg","timestamp":"2026-03-01T10:00:01Z","payload":{"type":"exec_command_begin","call_id":"x"}})",
        R"({"type":"event_msg","timestamp":"2026-03-01T10:00:02Z","payload":{"type":"agent_message"}})",
    });
    EXPECT_EQ(AgentTaskAdapter::snapshot(u"Codex"_s, {}, tail, false),
              (AgentSessionSnapshot{.provider = u"Codex"_s,
                                    .sessionID = u"c9"_s,
                                    .cwd = u"/r"_s,
                                    .state = AgentTaskState::working,
                                    .updatedAt = at("2026-03-01T10:00:00Z"),
                                    .activity = AgentDisplayActivity{u"exec_command"_s, at("2026-03-01T10:00:01Z"),
                                                                     std::nullopt, u"x"_s}}));
}

TEST(AgentTranscripts, CodexTurnsApprovalsAndCommands)
{
    const QByteArray meta = R"({"type":"session_meta","payload":{"id":"c1","cwd":"/repo"}})"
                            "\n";
    const AgentSessionSnapshot started = codex(
        meta
        + lines({
            R"({"type":"event_msg","timestamp":"2026-03-01T10:00:00Z","payload":{"type":"task_started"}})",
            R"({"type":"event_msg","timestamp":"2026-03-01T10:00:01Z","payload":{"type":"exec_command_begin","call_id":"x"}})",
            R"({"type":"event_msg","timestamp":"2026-03-01T10:00:02Z","payload":{"type":"exec_command_end","call_id":"y"}})",
        }));
    EXPECT_EQ(started.sessionID, u"c1"_s);
    EXPECT_EQ(started.state, AgentTaskState::working);
    EXPECT_EQ(started.activity, (AgentDisplayActivity{u"exec_command"_s, at("2026-03-01T10:00:01Z"), {}, u"x"_s}));

    const AgentSessionSnapshot closed = codex(lines({
        R"({"type":"event_msg","timestamp":"2026-03-01T10:00:01Z","payload":{"type":"mcp_tool_call_begin","server":"pw","tool":"browser_click","call_id":5}})",
        R"({"type":"event_msg","timestamp":"2026-03-01T10:00:02Z","payload":{"type":"mcp_tool_call_end"}})",
        R"({"type":"event_msg","timestamp":"2026-03-01T10:00:03Z","payload":{"type":"exec_approval_request"}})",
    }));
    EXPECT_EQ(
        closed.activity,
        (AgentDisplayActivity{u"pw browser_click"_s, at("2026-03-01T10:00:01Z"), at("2026-03-01T10:00:02Z"), u"5"_s}));
    EXPECT_EQ(closed.state, AgentTaskState::waiting);
    EXPECT_EQ(codex(lines({R"({"type":"event_msg","payload":{"type":"task_complete"}})"})).state, AgentTaskState::idle);
}

TEST(AgentTranscripts, RecordsNeedTheirWholeLine)
{
    const QByteArray tail = "t\":\"user\"}\n{\"type\":\"user\"}\n{\"type\":\"sys";
    EXPECT_EQ(AgentTaskAdapter::records(tail, true).size(), 1);
    EXPECT_EQ(AgentTaskAdapter::records("{\"a\":1}\n", true).size(), 0) << "the first piece of a tail is dropped";
    const QByteArray huge = "{\"x\":\"" + QByteArray(AgentSessionFiles::recordLimit, 'a') + "\"}\n{\"b\":2}\n";
    EXPECT_EQ(AgentTaskAdapter::records(huge, false).size(), 1);
}

TEST(AgentTranscripts, Timestamps)
{
    const std::pair<QJsonValue, std::optional<Date>> cases[] = {
        {1.7e12, dateSince1970(1.7e9)},
        {1.7e9, dateSince1970(1.7e9)},
        {9.99e8, std::nullopt},
        {5e9, std::nullopt},
        {true, std::nullopt},
        {u"2026-03-01T10:00:00.250+01:00"_s, at("2026-03-01T09:00:00.250Z")},
        {u"2026-03-01T10:00:00"_s, std::nullopt},
        {u"2024-02-29T23:59:59.5-00:30"_s, at("2024-03-01T00:29:59.500Z")},
        {u"2026-02-30T00:00:00Z"_s, std::nullopt},
        {u"2026-03-01T10:00:00.123456Z"_s, at("2026-03-01T10:00:00.123Z")},
        {QString(65, u'1'), std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const auto &[value, date] : cases)
        EXPECT_EQ(AgentTimestamps::date(value), date) << value.toVariant().toString();
}

TEST(AgentTranscripts, TheWalkFindsTheNewestTranscriptsWithinItsLimits)
{
    const QString root = homePath(u".codex/sessions"_s);
    // More old day folders than the walk may list: the newest must still be reached.
    for (int day = 0; day < 140; ++day) {
        const QString folder = root + u"/2025/01/%1"_s.arg(day, 3, 10, QChar(u'0'));
        writeFile(folder + u"/old.jsonl"_s, "{}\n");
        touch(folder + u"/old.jsonl"_s, 1.6e9 + day);
        touch(folder, 1.6e9 + day);
    }
    const QString running = root + u"/2026/03/01/running.jsonl"_s;
    writeFile(running,
              R"({"type":"session_meta","payload":{"id":"live"}})"
              "\n");
    writeFile(root + u"/2026/03/01/deeper/x.jsonl"_s,
              R"({"type":"session_meta","payload":{"id":"deep"}})"
              "\n");
    writeFile(root + u"/2026/03/01/.hidden.jsonl"_s, "{}\n");
    writeFile(root + u"/2026/03/01/upper.JSONL"_s, "{}\n");
    QFile::link(running, root + u"/2026/03/01/link.jsonl"_s);

    AgentSessionFiles files;
    const QList<AgentSessionSnapshot> found = files.snapshots(QDir::homePath(), {process(u"Codex App"_s)});
    ASSERT_EQ(found.size(), AgentSessionFiles::fileLimit);
    EXPECT_EQ(found.first().sessionID, u"live"_s);
    EXPECT_EQ(std::ranges::count(found, std::optional(u"deep"_s), &AgentSessionSnapshot::sessionID), 0);
    EXPECT_TRUE(files.snapshots(QDir::homePath(), {process(u"Aider"_s)}).isEmpty());
}

TEST(AgentTranscripts, ALongFirstRecordKeepsTheSessionOnceTheFileOutgrowsItsTail)
{
    const QString path = homePath(u".codex/sessions/2026/03/01/big.jsonl"_s);
    const QByteArray meta = R"({"type":"session_meta","payload":{"id":"big","cwd":"/repo","instructions":")"
        + QByteArray(21700, 'i') + "\"}}\n";
    QByteArray body = meta;
    while (body.size() <= AgentSessionFiles::tailLimit + 1000)
        body += R"({"type":"event_msg","timestamp":"2026-03-01T10:00:00Z","payload":{"type":"task_started"}})"
                "\n";
    writeFile(path, body);

    const std::optional<AgentSessionSnapshot> read = AgentSessionFiles::readFile(path, u"Codex"_s);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sessionID, u"big"_s);
    EXPECT_EQ(read->cwd, u"/repo"_s);
    EXPECT_EQ(read->state, AgentTaskState::working);
}

TEST(AgentTranscripts, AnUnchangedFileGivesWhatAFreshReadGives)
{
    const QString path = homePath(u".claude/projects/p/s.jsonl"_s);
    writeFile(path, lines({R"({"type":"user","sessionId":"a","timestamp":"2026-03-01T10:00:00Z"})"}));
    AgentSessionFiles files;
    const QList<AgentSessionSnapshot> first = files.snapshots(QDir::homePath(), {process(u"Claude Code"_s)});
    EXPECT_EQ(files.snapshots(QDir::homePath(), {process(u"Claude Code"_s)}), first);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(R"({"type":"system","subtype":"turn_duration","timestamp":"2026-03-01T10:00:09Z"})"
               "\n");
    file.close();
    const QList<AgentSessionSnapshot> changed = files.snapshots(QDir::homePath(), {process(u"Claude Code"_s)});
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().state, AgentTaskState::idle);
    EXPECT_EQ(changed.first(), *AgentSessionFiles::readFile(path, u"Claude Code"_s));
}

TEST(AgentCorrelation, ATranscriptBelongsToAProcessOnlyBeyondDoubt)
{
    const Date start = at("2026-03-01T10:00:00Z");
    const auto session = [](std::optional<QString> id, std::optional<QString> cwd, AgentTaskState state,
                            std::optional<Date> updated) {
        return AgentSessionSnapshot{
            .provider = u"Claude Code"_s, .sessionID = id, .cwd = cwd, .state = state, .updatedAt = updated};
    };
    AgentProcessDescriptor named{.pid = 5, .provider = u"Claude Code"_s, .sessionID = u"s"_s, .startedAt = start};
    using enum AgentTaskState;

    const AgentSessionSnapshot recent = session(u"s"_s, {}, working, start - 1s);
    EXPECT_EQ(AgentTaskCorrelation::correlation(named, {recent}, {named}).state, working);
    const AgentSessionSnapshot stale = session(u"s"_s, {}, working, start - 3s);
    const auto staleMatch = AgentTaskCorrelation::correlation(named, {stale}, {named});
    EXPECT_EQ(staleMatch.state, unknown);
    EXPECT_EQ(staleMatch.session, stale);
    EXPECT_EQ(AgentTaskCorrelation::correlation(named, {session(u"s"_s, {}, idle, start - 1h)}, {named}).state, idle);
    EXPECT_FALSE(
        AgentTaskCorrelation::correlation(named, {recent, session(u"s"_s, {}, idle, start - 1s)}, {named}).session)
        << "a tie at the top";

    AgentProcessDescriptor inFolder{.pid = 6, .provider = u"Claude Code"_s, .cwd = u"/w/api"_s, .startedAt = start};
    const AgentSessionSnapshot fresh = session({}, u"/w/./api"_s, working, start + 5s);
    const AgentSessionSnapshot old = session({}, u"/w/api"_s, idle, start - 600s);
    EXPECT_EQ(AgentTaskCorrelation::correlation(inFolder, {fresh, old}, {inFolder}).session, fresh);
    AgentProcessDescriptor neighbour = inFolder;
    neighbour.pid = 7;
    neighbour.cwd = u"/w/api/"_s;
    EXPECT_FALSE(AgentTaskCorrelation::correlation(inFolder, {fresh}, {inFolder, neighbour}).session)
        << "two agents in one folder";
    inFolder.cwd = u"w/api"_s;
    EXPECT_FALSE(AgentTaskCorrelation::correlation(inFolder, {fresh}, {inFolder}).session);
}

} // namespace orlune::test
