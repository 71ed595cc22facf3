#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orlune::platform {

/// The processes that the user can see.
class ProcessTable {
public:
    struct Entry {
        int pid = 0;
        /// The executable's path or, when that cannot be read, its short name.
        QString command;
    };

    virtual ~ProcessTable() = default;

    /// Blocks while it reads them all, so it is not for the main thread.
    virtual QList<Entry> processes() const = 0;
    /// One quick read; nothing when the process cannot be read.
    virtual std::optional<int> parentOf(int pid) const = 0;
};

} // namespace orlune::platform
