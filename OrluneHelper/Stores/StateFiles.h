#pragma once

#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Result.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

/// What the helper's three state files have in common: a root-only folder, files that are read only when they are
/// plain files, and writes that a power cut cannot leave half done.
namespace orlune::helper::StateFiles {

/// Creates the folder with mode 0700, or checks that it is a real folder and gives it that mode.
Result<> ensureDirectory(const QString &directory);

/// Nothing when there is no file; an empty file reads as empty. `noun` names the file in errors ("a backup file").
Result<std::optional<QByteArray>> read(const QString &path, QLatin1StringView noun);

/// Nothing when there is no file or it is empty; a file that is not JSON is an error that names it.
Result<std::optional<QJsonValue>> readJson(const QString &path, QLatin1StringView noun);

/// The error for a file whose entries could not all be decoded.
Failure undecodableEntries(const QString &path);

/// The entries of a file that holds one array of them; no file, or an empty one, holds none.
template<typename T>
Result<QList<T>> readArray(const QString &path, QLatin1StringView noun, std::optional<T> (*decode)(const QJsonValue &))
{
    const Result<std::optional<QJsonValue>> parsed = readJson(path, noun);
    if (!parsed)
        return parsed.error();
    if (!*parsed)
        return QList<T>();
    const std::optional<QList<T>> entries = Json::arrayOf<T>(**parsed, decode);
    if (!entries)
        return undecodableEntries(path);
    return *entries;
}

/// Replaces the file with mode 0600. `noun` names it in errors ("backup file").
Result<> write(const QString &directory, const QString &path, const QByteArray &bytes, QLatin1StringView noun);

/// Pretty-printed with sorted keys, as every state file is written.
QByteArray encode(const QJsonValue &value);

/// The description of errno.
QString describeError(int code);

} // namespace orlune::helper::StateFiles
