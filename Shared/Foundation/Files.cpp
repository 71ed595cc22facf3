#include "Shared/Foundation/Files.h"

#include "Shared/Foundation/FileDescriptor.h"
#include "Shared/Foundation/Text.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace orlune {

QString FileError::description() const
{
    return QString::fromStdString(std::generic_category().message(code));
}

bool FileError::isMissingFile() const
{
    return code == ENOENT;
}

namespace Files {

namespace {

using Step = FileError::Step;

FileStatus::Kind kindOf(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return FileStatus::Kind::regular;
    case S_IFDIR:
        return FileStatus::Kind::directory;
    case S_IFLNK:
        return FileStatus::Kind::symbolicLink;
    default:
        return FileStatus::Kind::other;
    }
}

/// Goes by what arrives and not by the size on record, which is wrong for the kernel's own files.
Result<QByteArray, FileError> readToEnd(const FileDescriptor &file, qint64 maxBytes)
{
    QByteArray contents;
    std::array<char, 16384> chunk; // NOLINT(cppcoreguidelines-pro-type-member-init): filled by read
    while (const ssize_t count = ::read(file.get(), chunk.data(), chunk.size())) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return FileError{Step::read, errno};
        if (contents.size() + count > maxBytes)
            return FileError{Step::read, EFBIG};
        contents.append(chunk.data(), count);
    }
    return contents;
}

Result<std::monostate, FileError> writeAndRename(FileDescriptor file, QByteArrayView bytes, const QString &temporary,
                                                 const QString &path)
{
    if (!file.writeAll(bytes) || ::fsync(file.get()) != 0 || !file.close())
        return FileError{Step::write, errno};
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        return FileError{Step::rename, errno};
    return {};
}

/// A rename is only safe from a power cut once its folder has been flushed.
void flushDirectory(const QString &path)
{
    if (const auto directory = FileDescriptor::open(path, O_RDONLY | O_DIRECTORY))
        ::fsync(directory.get());
}

} // namespace

std::optional<FileStatus> status(const QString &path, Links links)
{
    struct stat found { };
    const int flags = links == Links::refuse ? AT_SYMLINK_NOFOLLOW : 0;
    if (::fstatat(AT_FDCWD, QFile::encodeName(path).constData(), &found, flags) != 0)
        return std::nullopt;
    return FileStatus{kindOf(found.st_mode), found.st_dev, found.st_ino, found.st_size,
                      std::chrono::seconds(found.st_mtim.tv_sec) + std::chrono::nanoseconds(found.st_mtim.tv_nsec)};
}

bool isSymbolicLink(const QString &path)
{
    const auto found = status(path, Links::refuse);
    return found && found->kind == FileStatus::Kind::symbolicLink;
}

Result<QByteArray, FileError> read(const QString &path, qint64 maxBytes, Links links)
{
    const auto file = FileDescriptor::open(path, O_RDONLY | O_NONBLOCK | (links == Links::refuse ? O_NOFOLLOW : 0));
    struct stat found { };
    if (!file || ::fstat(file.get(), &found) != 0)
        return FileError{Step::open, errno};
    if (!S_ISREG(found.st_mode))
        return FileError{Step::open, S_ISDIR(found.st_mode) ? EISDIR : EINVAL};
    return readToEnd(file, maxBytes);
}

Result<std::monostate, FileError> writeAtomically(const QString &path, QByteArrayView bytes, unsigned mode)
{
    const QFileInfo target(path);
    const QString temporary = u"%1/.%2-%3-%4.tmp"_s.arg(target.path(), target.completeBaseName(),
                                                        QString::number(::getpid()), Text::newUuid());
    auto file = FileDescriptor::open(temporary, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (!file)
        return FileError{Step::open, errno};
    ::fchmod(file.get(), mode); // The umask has no say in a mode that was asked for.

    auto outcome = writeAndRename(std::move(file), bytes, temporary, path);
    if (outcome)
        flushDirectory(target.path());
    else
        QFile::remove(temporary);
    return outcome;
}

bool append(const QString &path, QByteArrayView bytes)
{
    const auto file = FileDescriptor::open(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK);
    return file && file.writeAll(bytes);
}

void appendToLog(const QString &path, QByteArrayView bytes, bool &failing)
{
    const bool written = append(path, bytes);
    if (!written && !failing) {
        const QByteArray reason = QFile::encodeName(FileError{Step::write, errno}.description());
        std::fprintf(stderr, "could not add to the log %s: %s\n", QFile::encodeName(path).constData(),
                     reason.constData());
    }
    failing = !written;
}

Result<std::monostate, FileError> remove(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return FileError{Step::remove, errno};
    return {};
}

Result<QString, FileError> moveAside(const QString &path)
{
    const QString aside = path + u".unreadable-"_s + Text::newUuid();
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return FileError{Step::rename, errno};
    return aside;
}

Result<std::monostate, FileError> createDirectory(const QString &path, unsigned mode)
{
    const QFileInfo folder(path);
    if (folder.isDir())
        return {};
    if (folder.path() != path) {
        if (auto parent = createDirectory(folder.path()); !parent)
            return parent;
    }
    if (::mkdir(QFile::encodeName(path).constData(), mode) == 0)
        return {};
    const FileError error{Step::open, errno};
    if (QFileInfo(path).isDir()) // Another process was quicker.
        return {};
    return error;
}

} // namespace Files

} // namespace orlune
