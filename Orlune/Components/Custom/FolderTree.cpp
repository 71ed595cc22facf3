#include "Orlune/Components/Custom/FolderTree.h"

#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace orlune::FolderTree {

namespace {

constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

Failure failed(const QString &path, const QString &reason)
{
    return Failure{u"\u201C"_s + QFileInfo(path).fileName() + u"\u201D: "_s + reason};
}

Result<> copyEntry(const QString &source, const QString &destination)
{
    const QFileInfo entry(source);
    if (entry.isSymLink()) {
        // The link's own text, which may be relative, so that it means the same in its new place.
        std::array<char, 4096> target{};
        const ssize_t length = ::readlink(QFile::encodeName(source).constData(), target.data(), target.size());
        if (length < 0 || size_t(length) == target.size()
            || ::symlink(QByteArray(target.data(), length).constData(), QFile::encodeName(destination).constData())
                != 0)
            return failed(destination, u"the link could not be copied"_s);
        return {};
    }
    if (entry.isDir()) {
        if (!QDir().mkdir(destination))
            return failed(destination, u"the folder could not be created"_s);
        for (const QString &name : QDir(source).entryList(everyEntry)) {
            if (Result<> copied = copyEntry(source + u'/' + name, destination + u'/' + name); !copied)
                return copied;
        }
        return {};
    }
    if (!entry.isFile())
        return failed(source, u"only files, folders and links can be copied"_s);
    QFile file(source);
    if (!file.copy(destination))
        return failed(source, file.errorString());
    return {};
}

} // namespace

Result<> copy(const QString &source, const QString &destination)
{
    if (!QFileInfo(source).isDir())
        return failed(source, u"the folder does not exist"_s);
    if (exists(destination))
        return failed(destination, u"an item with the same name already exists"_s);
    // The folder handed over may itself be a link; what it holds is copied, and links inside it stay links.
    Result<> copied = copyEntry(QFileInfo(source).canonicalFilePath(), destination);
    if (!copied)
        std::ignore = remove(destination);
    return copied;
}

Result<> remove(const QString &path)
{
    const std::optional<FileStatus> status = Files::status(path, Files::Links::refuse);
    if (!status)
        return {};
    if (status->kind != FileStatus::Kind::directory) {
        if (const auto removed = Files::remove(path); !removed)
            return Failure{removed.error().description()};
        return {};
    }
    for (const QString &name : QDir(path).entryList(everyEntry)) {
        if (Result<> removed = remove(path + u'/' + name); !removed)
            return removed;
    }
    if (!QDir().rmdir(path))
        return failed(path, u"the folder could not be deleted"_s);
    return {};
}

bool exists(const QString &path)
{
    return Files::status(path, Files::Links::refuse).has_value();
}

} // namespace orlune::FolderTree
