#pragma once

#include "Orlune/Agents/Sessions/AgentSessionSnapshot.h"
#include "Shared/Foundation/Files.h"

#include <QHash>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <functional>

namespace orlune {

struct AgentProcessDescriptor;

/// Turns the records of one transcript into a snapshot.
namespace AgentTaskAdapter {

/// The JSON objects of the complete lines; a tail that starts mid-line loses its first piece.
QList<QJsonObject> records(QByteArrayView bytes, bool startsMidLine);
void forEachRecord(QByteArrayView bytes, bool startsMidLine, const std::function<void(const QJsonObject &)> &visit);
/// The complete lines that may hold a record.
void forEachLine(QByteArrayView bytes, bool startsMidLine, const std::function<void(QByteArrayView)> &visit);
std::optional<QJsonObject> parseRecord(QByteArrayView line);
AgentSessionSnapshot snapshot(const QString &provider, QByteArrayView header, QByteArrayView tail,
                              bool tailStartsMidLine);
/// Nothing when the record says nothing of the agent's work.
std::optional<AgentTaskState> lifecycle(const QJsonObject &record, const QString &provider);

} // namespace AgentTaskAdapter

/// The transcripts of Claude Code and Codex under the home folder, read from a bounded head and tail.
///
/// A file whose identity, size and modification time have not changed gives the snapshot that it gave before, so
/// those are kept between scans, for the files of the last scan only. For one scan at a time.
class AgentSessionFiles {
public:
    static constexpr qint64 tailLimit = 262144;
    static constexpr qint64 headerLimit = 16384;
    static constexpr qint64 recordLimit = 131072;
    static constexpr int fileLimit = 96;
    static constexpr int directoryLimit = 128;
    static constexpr int entryLimit = 4096;

    /// Claude Code's first, then Codex's, each newest file first; only the roots of agents that run. Each tool's own
    /// variable (CLAUDE_CONFIG_DIR, CODEX_HOME) moves its folder, and the usual one is read as well.
    QList<AgentSessionSnapshot> snapshots(const QString &home, const QList<AgentProcessDescriptor> &processes,
                                          const QProcessEnvironment &environment = {});

    /// The newest files of all the roots together.
    QList<AgentSessionSnapshot> read(const QStringList &roots, const QString &provider, int maxDepth);

    /// One file, read afresh.
    static std::optional<AgentSessionSnapshot> readFile(const QString &path, const QString &provider);

private:
    struct Known {
        FileStatus status;
        std::optional<AgentSessionSnapshot> snapshot;
    };
    QHash<QString, Known> m_known;
    QHash<QString, Known> m_seen;
};

} // namespace orlune
