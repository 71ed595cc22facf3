#pragma once

#include "Shared/Foundation/Files.h"

#include <QList>

#include <functional>

namespace orlune {

/// A bounded breadth-first search for files below a folder that other tools keep. Hidden entries and symbolic links
/// are never followed, and a root that is a link gives nothing.
namespace DirectoryWalk {

struct Limits {
    /// Folders listed, the root included, and entries examined, over the whole walk.
    int directories = 0;
    int entries = 0;
    /// Folders this many levels below the root are still listed.
    int maxDepth = 0;
    /// The walk ends as soon as it has found this many.
    int files = std::numeric_limits<int>::max();
    /// Each folder's entries newest first; otherwise in the order the system lists them.
    bool newestFirst = false;
};

struct File {
    QString path;
    FileStatus status;
};

QList<File> files(const QString &root, const Limits &limits, const std::function<bool(const QString &name)> &wanted);

} // namespace DirectoryWalk

} // namespace orlune
