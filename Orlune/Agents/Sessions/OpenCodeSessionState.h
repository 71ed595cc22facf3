#pragma once

#include "Orlune/Agents/AgentThread.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>

namespace orlune {

/// The sessions of OpenCode and Kilo in their SQLite state databases, read only through sqlite3.
namespace OpenCodeSessionState {

/// The newest message of a session and its newest tool call, in the older layout's shape.
struct Row {
    QJsonObject message;
    std::optional<QJsonObject> tool;
    bool operator==(const Row &) const = default;
};

/// The tools whose calls can stop for the user's permission.
const QSet<QString> &permissionTools();

/// Moves the data folder of both tools.
inline const QString dataHomeVariable = QStringLiteral("XDG_DATA_HOME");

/// The data folders in which a process of OpenCode or Kilo may keep its database, the likeliest first: that of its own
/// XDG_DATA_HOME when its environment can be read, else that of Orlune's, and the usual one.
QStringList dataFolders(const QString &home, const QProcessEnvironment &own,
                        const std::optional<QHash<QString, QString>> &process);
/// The first of the folders that holds the provider's database; nothing unless the provider is OpenCode or Kilo.
std::optional<QString> database(const QString &provider, const QStringList &dataFolders);

/// Which of a database's sessions are one process's: the newest of them is.
struct SessionFilter {
    /// The process's folder; none for the desktop app, which has none.
    std::optional<QString> cwd;
    /// When the process started: its sessions have been updated since (with a few seconds to spare).
    std::optional<Date> since;
    /// The folders of the tool's other processes, for a process without a folder of its own.
    QStringList excluding;
    /// In a folder where several processes of the tool run, a session is that of the one that started last before it
    /// was created: from this process's start, when another started before it, to the next one's start.
    std::optional<Date> createdFrom;
    std::optional<Date> createdBefore;
};

/// The SQL condition of a filter; values are quoted, so any folder name is safe.
QString sessionFilter(const SessionFilter &filter);

/// The two layouts that the tools' databases have had: with the tables session_v2 and session_message, and before
/// that with session, message and part.
enum class Layout { newer, older };

/// One query for all the processes of one database, in the given layout: a row for each process by its pid, also
/// for one that has no session, with its session's newest message and that message's newest tool call.
QString query(Layout layout, const QList<std::pair<qint32, SessionFilter>> &processes);

/// What a database says of one process.
struct Reading {
    /// Whether a session of this process is there at all.
    bool hasSession = false;
    /// Its newest message, when that can be read.
    std::optional<Row> row;
    bool operator==(const Reading &) const = default;
};

/// The readings of the query's result rows, by pid; a row that is not of the query's shape is left out.
QHash<qint32, Reading> readings(Layout layout, const QJsonArray &rows);

std::optional<Row> rowV2(const QJsonObject &result);
std::optional<Row> row(const std::optional<QString> &message, const std::optional<QString> &tool);
std::optional<AgentTaskState> state(const Row &row, bool hasChild, Date now, Seconds permissionDelay = 3s);
/// A process that has no session since it started has been asked nothing, and is idle.
std::optional<AgentTaskState> state(const Reading &reading, bool hasChild, Date now, Seconds permissionDelay = 3s);

} // namespace OpenCodeSessionState

} // namespace orlune
