#pragma once

#include "Orlune/Agents/AgentThread.h"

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

/// The filter and bound of the session that a process is matched to; values are quoted, so any folder name is safe.
QString sessionFilter(const std::optional<QString> &cwd, const std::optional<Date> &since,
                      const QStringList &excluding);

std::optional<Row> latest(const QString &database, const std::optional<QString> &cwd, const std::optional<Date> &since,
                          const QStringList &excluding);
std::optional<Row> rowV2(const QJsonObject &result);
std::optional<Row> row(const std::optional<QString> &message, const std::optional<QString> &tool);
std::optional<AgentTaskState> state(const Row &row, bool hasChild, Date now, Seconds permissionDelay = 3s);

} // namespace OpenCodeSessionState

} // namespace orlune
