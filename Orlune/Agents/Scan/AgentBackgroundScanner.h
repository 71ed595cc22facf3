#pragma once

#include "Orlune/Agents/Scan/AgentProcessDescriptor.h"
#include "Platform/Processes/ProcessList.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace orlune {

/// The steps of one scan that need nothing but their inputs.
namespace AgentBackgroundScanner {

constexpr int processLimit = 24;
constexpr double busyThreshold = 5.0;
constexpr int treeLimit = 512;

/// What recognition made of each process of the last listing. A process whose command line has not changed since is
/// not recognised again: that is most of a scan in which nothing changed.
struct RecognisedProcess {
    QString command;
    QString kernelName;
    QStringList arguments;
    std::optional<ProcessRecognition> recognition;
};
using RecognitionMemory = QHash<qint32, RecognisedProcess>;

/// The agent processes of a listing, by ascending pid. With a memory, it is consulted and left holding this listing.
QList<AgentProcessDescriptor> parseProcesses(const QList<platform::ListedProcess> &listing, Date now,
                                             const platform::ProcessList &machine, RecognitionMemory *memory = nullptr);
/// One process for each agent: without launchers whose agent is listed too, and without the processes that an agent
/// or an app started of its own tool.
QList<AgentProcessDescriptor> distinct(const QList<AgentProcessDescriptor> &processes);

/// The roots whose process tree uses at least `threshold` percent of a core. For an app, only work outside its own
/// bundle and helpers counts.
QSet<qint32> busyAgents(const QList<qint32> &pids, const QList<platform::ProcessUsage> &usage,
                        const QHash<qint32, QString> &apps, const QHash<qint32, QString> &bundles = {},
                        double threshold = busyThreshold);

/// Children by parent, and lower-case command names, of one tree listing.
struct ProcessTree {
    QHash<qint32, QList<qint32>> children;
    QHash<qint32, QString> commands;

    static ProcessTree from(const QList<platform::ProcessParent> &listing);
    /// A shell anywhere below the process, the process itself not counted.
    bool runsShell(qint32 pid) const;
    /// Something below the process that is not one of OpenCode's or Kilo's own processes.
    bool hasWorkingChild(qint32 pid) const;

private:
    /// Whether a process below this one has a command that matches, nearest last; a loop in the tree means no.
    bool anyBelow(qint32 pid, const std::function<bool(const QString &command)> &matches) const;
};

} // namespace AgentBackgroundScanner

} // namespace orlune
