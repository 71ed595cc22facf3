#pragma once

#include "Shared/Foundation/Result.h"
#include "Shared/Foundation/Time.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orlune {

struct FileError {
    enum class Step { open, read, write, rename, remove };

    /// The system's sentence for `code`.
    QString description() const;
    bool isMissingFile() const;

    Step step;
    int code; ///< The value of errno.
};

/// Equal for as long as a file stays the same file with the same contents.
struct FileStatus {
    enum class Kind { regular, directory, symbolicLink, other };

    Date modified() const { return Date(modifiedSince1970); }
    bool operator==(const FileStatus &) const = default;

    Kind kind;
    quint64 device;
    quint64 inode;
    qint64 size;
    std::chrono::nanoseconds modifiedSince1970;
};

namespace Files {

enum class Links { follow, refuse };

constexpr unsigned privateFile = 0600;
constexpr unsigned ordinaryFile = 0644;
constexpr unsigned executableFile = 0755;
constexpr unsigned privateDirectory = 0700;

/// With `Links::refuse`, of the link itself.
std::optional<FileStatus> status(const QString &path, Links links = Links::follow);
bool isSymbolicLink(const QString &path);

/// The whole of a regular file, or EFBIG when it holds more than `maxBytes`. Never blocks on a pipe or a device.
Result<QByteArray, FileError> read(const QString &path, qint64 maxBytes, Links links = Links::follow);

/// Writes a temporary file beside `path`, flushes it to disk and renames it over the name. So a reader, or a power
/// cut, finds the old contents or the new, and a symbolic link of that name is replaced rather than written through.
Result<std::monostate, FileError> writeAtomically(const QString &path, QByteArrayView bytes,
                                                  unsigned mode = ordinaryFile);

/// Adds to the end of the file, creating it if need be.
bool append(const QString &path, QByteArrayView bytes);

/// Adds to a log, and when that fails says so on standard error, once until it works again: a log cannot report
/// its own failure.
void appendToLog(const QString &path, QByteArrayView bytes, bool &failing);

/// Removes a file or a link. That there is none is a success.
Result<std::monostate, FileError> remove(const QString &path);

/// Renames a file that cannot be read out of the way, beside itself, so that nothing of it is lost. Its new path.
Result<QString, FileError> moveAside(const QString &path);

/// Creates a folder with its missing parents. An existing one keeps its mode.
Result<std::monostate, FileError> createDirectory(const QString &path, unsigned mode = 0777);

} // namespace Files

} // namespace orlune
