#pragma once

#include "Platform/Processes/ProcessList.h"

#include <QSet>

namespace orlune::test {

/// A machine whose processes and files a test sets out by hand.
class FakeProcesses final : public platform::ProcessList {
public:
    std::optional<QList<platform::ListedProcess>> processes() override { return listing; }
    std::optional<QList<platform::ProcessUsage>> usage() override { return cpu; }
    std::optional<QList<platform::ProcessParent>> tree() override { return parents; }
    std::optional<int> parentOf(int pid) override
    {
        for (const platform::ListedProcess &process : listing.value_or(QList<platform::ListedProcess>()))
            if (process.pid == pid)
                return process.parentPid;
        return std::nullopt;
    }
    std::optional<QString> workingDirectory(int pid) override { return folders.value(pid); }
    std::optional<QString> executablePath(int pid) override { return executables.value(pid); }
    std::optional<QHash<QString, QString>> environment(int pid, const QStringList &names) override
    {
        if (!environments.contains(pid))
            return std::nullopt;
        QHash<QString, QString> named;
        for (const QString &name : names)
            if (environments[pid].contains(name))
                named.insert(name, environments[pid].value(name));
        return named;
    }

    platform::AppLayout appLayout() const override { return layout; }
    bool isExecutable(const QString &path) const override { return executableFiles.contains(path); }
    bool exists(const QString &path) const override { return existing.contains(path); }
    std::optional<QString> linkTarget(const QString &path) const override
    {
        return links.contains(path) ? std::optional(links.value(path)) : std::nullopt;
    }
    std::optional<QString> bundleIdentifier(const QString &bundle) const override { return identifiers.value(bundle); }
    QString applicationSupport() const override { return support; }

    /// Adds a process that runs `arguments`, its kernel record being their first.
    void run(int pid, const QStringList &arguments, std::optional<QString> cwd = {}, int parent = 1,
             double elapsed = 100)
    {
        listing->append({.pid = pid,
                         .parentPid = parent,
                         .elapsedSeconds = elapsed,
                         .command = arguments.value(0),
                         .kernelName = arguments.value(0).section(u'/', -1),
                         .arguments = arguments});
        if (cwd)
            folders.insert(pid, *cwd);
    }

    std::optional<QList<platform::ListedProcess>> listing = QList<platform::ListedProcess>();
    std::optional<QList<platform::ProcessUsage>> cpu = QList<platform::ProcessUsage>();
    std::optional<QList<platform::ProcessParent>> parents = QList<platform::ProcessParent>();
    QHash<int, QString> folders;
    QHash<int, QString> executables;
    /// The processes whose environment can be read, with it.
    QHash<int, QHash<QString, QString>> environments;
    platform::AppLayout layout = platform::AppLayout::bundles;
    QSet<QString> executableFiles;
    QSet<QString> existing;
    QHash<QString, QString> links;
    QHash<QString, QString> identifiers;
    QString support;
};

} // namespace orlune::test
