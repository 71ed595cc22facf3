#pragma once

#include "Orlune/Agents/Sessions/OpenCodeSessionState.h"
#include "Shared/Foundation/Files.h"

namespace orlune {

/// The OpenCode and Kilo databases that one scanner reads. Each is first queried in the layout that it was found to
/// have, until its file is replaced, so that a scan runs sqlite3 once for each database.
class OpenCodeDatabases {
public:
    using Processes = QList<std::pair<qint32, OpenCodeSessionState::SessionFilter>>;

    /// What the database says of each process, by pid; nothing when it cannot be read.
    std::optional<QHash<qint32, OpenCodeSessionState::Reading>> read(const QString &database,
                                                                     const Processes &processes);
    /// How many times sqlite3 has been run.
    int runs() const { return m_runs; }

private:
    struct Known {
        FileStatus file;
        OpenCodeSessionState::Layout layout;
    };
    /// The same file: its contents change all the time.
    static bool sameFile(const FileStatus &one, const FileStatus &other)
    {
        return one.device == other.device && one.inode == other.inode;
    }

    QHash<QString, Known> m_layouts;
    int m_runs = 0;
};

} // namespace orlune
