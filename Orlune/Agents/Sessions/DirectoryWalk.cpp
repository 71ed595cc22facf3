#include "Orlune/Agents/Sessions/DirectoryWalk.h"

#include <QFile>

#include <deque>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace orlune {

namespace {

struct Entry {
    QString name;
    FileStatus status;
};

std::optional<FileStatus> statusAt(int folder, const char *name)
{
    struct stat info = {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    const FileStatus::Kind kind = S_ISREG(info.st_mode) ? FileStatus::Kind::regular
        : S_ISDIR(info.st_mode)                         ? FileStatus::Kind::directory
        : S_ISLNK(info.st_mode)                         ? FileStatus::Kind::symbolicLink
                                                        : FileStatus::Kind::other;
    return FileStatus{kind, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)};
}

} // namespace

QList<DirectoryWalk::File> DirectoryWalk::files(const QString &root, const Limits &limits,
                                                const std::function<bool(const QString &name)> &wanted)
{
    QList<File> found;
    const std::optional<FileStatus> rootStatus = Files::status(root, Files::Links::refuse);
    if (!rootStatus || rootStatus->kind != FileStatus::Kind::directory)
        return found;

    std::deque<std::pair<QString, int>> queue{{root, 0}};
    int listed = 0;
    int examined = 0;
    while (!queue.empty() && listed < limits.directories && examined < limits.entries) {
        const auto [folder, depth] = queue.front();
        queue.pop_front();
        ++listed;
        DIR *directory = ::opendir(QFile::encodeName(folder).constData());
        if (!directory)
            continue;
        QList<Entry> entries;
        while (const dirent *item = ::readdir(directory)) {
            if (item->d_name[0] == '.')
                continue;
            if (examined++ >= limits.entries)
                break;
            if (std::optional<FileStatus> status = statusAt(::dirfd(directory), item->d_name))
                entries.append({QFile::decodeName(item->d_name), *status});
        }
        ::closedir(directory);
        if (limits.newestFirst)
            std::ranges::stable_sort(entries, std::greater{},
                                     [](const Entry &entry) { return entry.status.modifiedSince1970; });
        for (const Entry &entry : entries) {
            const QString path = folder + u'/' + entry.name;
            if (entry.status.kind == FileStatus::Kind::directory) {
                if (depth < limits.maxDepth)
                    queue.emplace_back(path, depth + 1);
            } else if (entry.status.kind == FileStatus::Kind::regular && wanted(entry.name)) {
                found.append({path, entry.status});
                if (found.size() >= limits.files)
                    return found;
            }
        }
    }
    return found;
}

} // namespace orlune
