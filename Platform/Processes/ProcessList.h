#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orlune::platform {

/// One process of the machine.
struct ListedProcess {
    int pid = 0;
    std::optional<int> parentPid;
    /// How long it has been running.
    double elapsedSeconds = 0;
    /// The executable as the process was started: the first argument when the kernel's record of it is short.
    QString command;
    /// The kernel's own name of the process, which for a tool installed as a script is the script's.
    QString kernelName;
    /// With their true boundaries.
    QStringList arguments;
};

/// One process with its recent CPU use, in percent of one core.
struct ProcessUsage {
    int pid = 0;
    int parentPid = 0;
    double cpuPercent = 0;
    /// The executable's path when it is known, else its name.
    QString command;
};

/// One process and its parent, for the trees below an agent.
struct ProcessParent {
    int pid = 0;
    int parentPid = 0;
    /// The executable's name or path.
    QString command;
};

/// How an installed desktop app lies on disk.
enum class AppLayout {
    /// Name.app/Contents/MacOS/Name, the bundle being Name.app.
    bundles,
    /// An executable with resources/app.asar or resources/app beside it, the bundle being its folder.
    electronFolders,
};

/// The machine's processes, which agent detection and the component probes read, and what agent detection needs to
/// know of them. Every call but `parentOf` may block for a moment and is not for the main thread; each may be used
/// from any thread.
class ProcessList {
public:
    virtual ~ProcessList() = default;

    /// Every process but zombies, read anew. Nothing when the listing cannot be read at all.
    virtual std::optional<QList<ListedProcess>> processes() = 0;
    /// CPU use between the readings that this and the previous call saw, or over a new process's life; the children
    /// that a process waited for in between count as its own. Listings taken in between by other readers do not
    /// shorten that window.
    virtual std::optional<QList<ProcessUsage>> usage() = 0;
    virtual std::optional<QList<ProcessParent>> tree() = 0;
    /// One quick read; nothing when the process cannot be read.
    virtual std::optional<int> parentOf(int pid) = 0;

    /// Nothing when it cannot be read or its folder was deleted.
    virtual std::optional<QString> workingDirectory(int pid) = 0;
    /// The executable that the kernel ran, and only for a process of the current user.
    virtual std::optional<QString> executablePath(int pid) = 0;
    /// Those of the named variables that the process was started with, and only for a process of the current user;
    /// nothing when that cannot be read.
    virtual std::optional<QHash<QString, QString>> environment(int pid, const QStringList &names) = 0;

    virtual AppLayout appLayout() const = 0;
    virtual bool isExecutable(const QString &path) const = 0;
    virtual bool exists(const QString &path) const = 0;
    /// Where a symbolic link finally leads; nothing for a path that is no link or leads nowhere.
    virtual std::optional<QString> linkTarget(const QString &path) const = 0;
    /// The identifier in an app bundle's description, or nothing.
    virtual std::optional<QString> bundleIdentifier(const QString &bundlePath) const = 0;
    /// Where other applications keep their support files ("Library/Application Support" on a Mac).
    virtual QString applicationSupport() const = 0;
};

} // namespace orlune::platform
