#pragma once

#include "Orlune/Agents/Sessions/AgentSessionSnapshot.h"

#include <QProcessEnvironment>

namespace orlune {

struct AgentProcessDescriptor;

/// The status that a line of Claude Code's session index claims.
enum class AgentRegistryStatus { busy, shell, waiting, idle };

/// One line of a session index.
struct ClaudeRegistryRecord {
    std::optional<QString> sessionID;
    std::optional<qint32> pid;
    std::optional<Date> processStart;
    std::optional<QString> cwd;
    std::optional<AgentRegistryStatus> status;
    std::optional<Date> statusUpdatedAt;
    std::optional<QString> name;
    std::optional<AgentNameSource> nameSource;
    std::optional<QString> host;
    std::optional<QString> chosenName;

    bool operator==(const ClaudeRegistryRecord &) const = default;
};

struct ClaudeRegistrySnapshot {
    /// In reading order, each session id at most once.
    QList<ClaudeRegistryRecord> records;
    QHash<QString, ClaudeRegistryRecord> bySessionID;

    /// A record for a session already held replaces it unless it is older.
    void insert(const ClaudeRegistryRecord &record);
    std::optional<ClaudeRegistryRecord> record(const std::optional<QString> &sessionID) const;
    std::optional<ClaudeRegistryRecord> record(qint32 pid, const std::optional<Date> &processStart) const;
    std::optional<ClaudeRegistryRecord> recordForFolder(const std::optional<QString> &cwd) const;
};

struct AgentDisplayName {
    std::optional<QString> name;
    std::optional<AgentNameSource> source;
};

/// The session indexes that Claude Code keeps, read under fixed limits. It never writes them.
namespace ClaudeSessionRegistry {

constexpr qint64 fileByteLimit = 524288;
constexpr qint64 lineByteLimit = 131072;
constexpr int lineLimit = 4096;
constexpr int nameLimit = 80;

QStringList candidateRoots(const QString &home, const QString &applicationSupport,
                           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
ClaudeRegistrySnapshot load(const QStringList &roots);
/// Only the lines of one index file that give a record.
void read(const QString &path, ClaudeRegistrySnapshot &snapshot);
std::optional<ClaudeRegistryRecord> recordFrom(const QJsonObject &object);

std::optional<ClaudeRegistryRecord> record(const AgentProcessDescriptor &process,
                                           const std::optional<QString> &transcriptSessionID,
                                           const ClaudeRegistrySnapshot &registry);
std::optional<AgentTaskState> claimedState(const ClaudeRegistryRecord &record, const AgentProcessDescriptor &process);

AgentDisplayName displayName(const QString &provider, const std::optional<ClaudeRegistryRecord> &record,
                             const std::optional<QString> &sessionID, const std::optional<QString> &cwd);
AgentDisplayName derivedDisplayName(const QString &provider, const std::optional<QString> &cwd,
                                    const std::optional<QString> &sessionID);

/// One line, without control characters and runs of blanks, at most `limit` characters; nothing when blank.
std::optional<QString> sanitize(const QString &text, qsizetype limit);

} // namespace ClaudeSessionRegistry

} // namespace orlune
