#pragma once

#include "Shared/Foundation/Time.h"

#include <QJsonArray>
#include <QStringList>

#include <optional>

/// The small tools that agent detection runs. Each run gives its whole output or nothing: nothing when it cannot start,
/// exits with another status than 0, goes past its time limit, writes more than `maxBytes` or writes other than UTF-8.
/// A child past a limit is asked to end, then killed, and never holds up the next scan.
namespace orlune::AgentCommand {

std::optional<QString> run(const QString &path, const QStringList &arguments, Seconds timeout, qint64 maxBytes);

/// sqlite3, read-only and without the user's start-up file, whose settings would change what it prints.
std::optional<QString> sqlite(const QString &database, const QString &query, Seconds timeout, qint64 maxBytes,
                              bool json);

/// The rows of sqlite3's JSON output; empty output is no rows. Nothing for other text.
std::optional<QJsonArray> jsonRows(const QString &output);

} // namespace orlune::AgentCommand
