#pragma once

#include "Platform/Processes/ProcessList.h"

#include <QHash>

#include <chrono>
#include <mutex>

namespace orlune::platform {

/// The processes in /proc, read directly: the listing tools' columns mislead (a lifetime average of CPU, a name cut to
/// 15 bytes, arguments run together) and cost more than the reading.
class LinuxProcessList final : public ProcessList {
public:
    explicit LinuxProcessList(QString procRoot = QStringLiteral("/proc"));

    std::optional<QList<ListedProcess>> processes() override;
    std::optional<QList<ProcessUsage>> usage() override;
    std::optional<QList<ProcessParent>> tree() override;
    std::optional<int> parentOf(int pid) override;
    std::optional<QString> workingDirectory(int pid) override;
    std::optional<QString> executablePath(int pid) override;
    std::optional<QHash<QString, QString>> environment(int pid, const QStringList &names) override;

    AppLayout appLayout() const override { return AppLayout::electronFolders; }
    bool isExecutable(const QString &path) const override;
    bool exists(const QString &path) const override;
    std::optional<QString> linkTarget(const QString &path) const override;
    std::optional<QString> bundleIdentifier(const QString &) const override { return std::nullopt; }
    QString applicationSupport() const override;

private:
    /// A process is one run of a program: its pid, start and name together.
    struct Key {
        int pid;
        quint64 startTicks;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.pid, key.startTicks); }

    struct Sample {
        Key key;
        int parentPid;
        quint64 cpuTicks;
        quint64 childTicks;
        /// Ended, and not yet waited for: listed to no one, but its time is not yet its parent's.
        bool ended;
        QString kernelName;
        QStringList arguments;
    };
    struct Pass {
        std::chrono::steady_clock::time_point at;
        double secondsSinceBoot;
        QList<Sample> samples;
    };

    /// The CPU time of every run at one reading, its own and that of the children it waited for.
    struct Ticks {
        std::chrono::steady_clock::time_point at;
        struct Run {
            quint64 ticks;
            int parentPid;
        };
        QHash<Key, Run> byRun;
    };
    /// The CPU time of each run's children that ended since the last reading, as far as that reading had seen it.
    static QHash<int, quint64> countedOfEndedChildren(const Ticks &before, const Ticks &now);
    double percentSinceStart(const Sample &sample, double secondsSinceBoot) const;
    double startSeconds(const Sample &sample) const { return double(sample.key.startTicks) / double(m_ticksPerSecond); }

    std::optional<Pass> readPass();
    /// A new reading.
    const Pass *refresh();
    /// The pass of this scan, read anew when the last one is stale.
    const Pass *recentPass();

    QString m_procRoot;
    long m_ticksPerSecond;
    std::mutex m_mutex;
    std::optional<Pass> m_current;
    /// What the last two calls of `usage` saw, whoever else has read in between.
    Ticks m_usageBefore;
    Ticks m_usageNow;
    QHash<Key, std::pair<QString, QStringList>> m_commandLines;
    /// What a run was started with does not change, so each run's is read once.
    struct StartingEnvironment {
        QString kernelName;
        QStringList names;
        std::optional<QHash<QString, QString>> values;
    };
    QHash<Key, StartingEnvironment> m_environments;
};

} // namespace orlune::platform
