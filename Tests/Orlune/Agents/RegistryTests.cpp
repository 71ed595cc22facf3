#include "Orlune/Agents/Scan/AgentProcessDescriptor.h"
#include "Orlune/Agents/Sessions/ClaudeSessionRegistry.h"
#include "Tests/Support/Testing.h"

#include <QDir>

namespace orlune::test {

namespace {

std::optional<ClaudeRegistryRecord> record(const char *line)
{
    return ClaudeSessionRegistry::recordFrom(json(line));
}

} // namespace

TEST(ClaudeSessionRegistry, LinesGiveRecordsFieldByField)
{
    const std::pair<const char *, std::optional<qint32>> pids[] = {
        {R"({"pid":true,"name":"n"})", std::nullopt},       {R"({"pid":0,"name":"n"})", std::nullopt},
        {R"({"pid":3000000000,"name":"n"})", std::nullopt}, {R"({"pid":"+123"})", 123},
        {R"({"pid":" 123","name":"n"})", std::nullopt},     {R"({"pid":41.9})", 41},
    };
    for (const auto &[line, pid] : pids)
        EXPECT_EQ(record(line).value_or(ClaudeRegistryRecord()).pid, pid) << line;

    EXPECT_FALSE(record(R"({"status":"busy","host":"x"})"));
    EXPECT_EQ(record(R"({"name":"n","cwd":"rel","workingDirectory":"/abs"})")->cwd, std::nullopt);
    EXPECT_EQ(record(R"({"name":"n","status":"Busy"})")->status, AgentRegistryStatus::busy);
    EXPECT_EQ(record(R"({"name":"n","status":"running"})")->status, std::nullopt);
    EXPECT_EQ(record(R"({"name":"n","updatedAt":"bad","updated_at":1700000000})")->statusUpdatedAt, std::nullopt);
}

TEST(ClaudeSessionRegistry, ANewerLineForASessionReplacesTheOlder)
{
    ClaudeRegistrySnapshot snapshot;
    snapshot.insert(*record(R"({"sessionId":"a","name":"first","updatedAt":1700000010})"));
    snapshot.insert(*record(R"({"sessionId":"a","name":"older","updatedAt":1700000000})"));
    EXPECT_EQ(snapshot.record(u"a"_s)->name, u"first"_s);
    snapshot.insert(*record(R"({"sessionId":"a","name":"same time","updatedAt":1700000010})"));
    EXPECT_EQ(snapshot.record(u"a"_s)->name, u"same time"_s);
    EXPECT_EQ(snapshot.records.size(), 1);

    snapshot.insert(*record(R"({"pid":9,"processStart":1700000000,"name":"x"})"));
    snapshot.insert(*record(R"({"pid":9,"name":"y"})"));
    EXPECT_FALSE(snapshot.record(9, dateSince1970(1700000000))) << "two records with one pid";
}

TEST(ClaudeSessionRegistry, ClaimsAndNames)
{
    const AgentProcessDescriptor process{
        .pid = 1, .provider = u"Claude Code"_s, .startedAt = dateSince1970(1700000100)};
    EXPECT_EQ(ClaudeSessionRegistry::claimedState(*record(R"({"name":"n","status":"waiting","updatedAt":1700000099})"),
                                                  process),
              AgentTaskState::waiting);
    EXPECT_EQ(ClaudeSessionRegistry::claimedState(*record(R"({"name":"n","status":"waiting","updatedAt":1700000097})"),
                                                  process),
              std::nullopt);
    EXPECT_EQ(
        ClaudeSessionRegistry::claimedState(*record(R"({"name":"n","status":"idle","updatedAt":1700000200})"), process),
        std::nullopt);

    const auto name = [](const char *line, std::optional<QString> cwd = {}) {
        return ClaudeSessionRegistry::displayName(u"Claude Code"_s, record(line), {}, cwd).name;
    };
    EXPECT_EQ(name(R"({"chosenName":"DERIVED","name":"Fix\nthe   bug"})"), u"Fixthe bug"_s);
    EXPECT_EQ(ClaudeSessionRegistry::displayName(u"Claude Code"_s, record(R"({"name":"n"})"), {}, {}).source,
              AgentNameSource::generated);
    EXPECT_EQ(name(R"({"name":"n","nameSource":"derived","sessionId":"abcdef12"})", u"/w/api/"_s),
              u"Claude Code — api"_s);
    EXPECT_EQ(name(R"({"name":"derived","sessionId":"abcdef12"})"), u"Claude Code — session ef12"_s);
}

TEST(ClaudeSessionRegistry, IndexesAreFoundAndReadWithinTheirLimits)
{
    writeFile(homePath(u".claude/a/b/session_index.jsonl"_s),
              R"({"sessionId":"near","name":"n"})"
              "\n");
    writeFile(homePath(u".claude/a/b/c/d/session_index.jsonl"_s),
              R"({"sessionId":"deep","name":"n"})"
              "\n");
    QByteArray many;
    for (int line = 1; line <= 5000; ++line)
        many += R"({"sessionId":"l)" + QByteArray::number(line) + R"("})" + '\n';
    writeFile(homePath(u"config/session_index.jsonl"_s), many);
    QByteArray oversized(ClaudeSessionRegistry::fileByteLimit + 1, ' ');
    oversized.prepend(R"({"sessionId":"big"})"
                      "\n");
    oversized.resize(ClaudeSessionRegistry::fileByteLimit + 1);
    writeFile(homePath(u"Library/Application Support/Claude/claude-code-sessions/session_index.jsonl"_s), oversized);
    QDir().mkpath(homePath(u"linked"_s));
    writeFile(homePath(u"linked/session_index.jsonl"_s),
              R"({"sessionId":"linked"})"
              "\n");

    QProcessEnvironment environment;
    environment.insert(u"CLAUDE_CONFIG_DIR"_s, u"  "_s + homePath(u"config/"_s) + u"\n"_s);
    const QStringList roots = ClaudeSessionRegistry::candidateRoots(
        QDir::homePath(), homePath(u"Library/Application Support"_s), environment);
    EXPECT_EQ(roots.first(), homePath(u"config"_s));
    environment.insert(u"CLAUDE_CONFIG_DIR"_s, homePath(u".claude/."_s));
    EXPECT_EQ(ClaudeSessionRegistry::candidateRoots(QDir::homePath(), homePath(u"x"_s), environment).size(), 2);

    QFile::link(homePath(u"linked"_s), homePath(u"link-root"_s));
    const ClaudeRegistrySnapshot snapshot =
        ClaudeSessionRegistry::load(roots + QStringList{homePath(u"missing"_s), homePath(u"link-root"_s)});
    EXPECT_TRUE(snapshot.record(u"near"_s));
    EXPECT_FALSE(snapshot.record(u"deep"_s));
    EXPECT_FALSE(snapshot.record(u"l904"_s));
    EXPECT_TRUE(snapshot.record(u"l905"_s));
    EXPECT_FALSE(snapshot.record(u"big"_s));
    EXPECT_FALSE(snapshot.record(u"linked"_s)) << "a root that is a link";
}

} // namespace orlune::test
