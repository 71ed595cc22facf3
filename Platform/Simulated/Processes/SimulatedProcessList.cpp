#include "Platform/Simulated/Processes/SimulatedProcessList.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <QFileInfo>

namespace orlune::platform {

namespace {

QString commandOf(const QJsonObject &process)
{
    const QString comm = Json::string(process.value(u"comm")).value_or(QString());
    if (!comm.isEmpty())
        return comm;
    return Json::strings(process.value(u"args")).value_or(QStringList()).value(0);
}

int pidOf(const QJsonObject &process)
{
    return int(Json::integer(process.value(u"pid")).value_or(0));
}

} // namespace

QList<QJsonObject> SimulatedProcessList::listed() const
{
    QList<QJsonObject> processes;
    for (const QJsonValue value : m_mac.value(u"processes").toArray())
        if (value.isObject() && pidOf(value.toObject()) > 0)
            processes.append(value.toObject());
    return processes;
}

std::optional<QJsonObject> SimulatedProcessList::process(int pid) const
{
    for (const QJsonObject &process : listed())
        if (pidOf(process) == pid)
            return process;
    return std::nullopt;
}

std::optional<QList<ListedProcess>> SimulatedProcessList::processes()
{
    if (m_mac.fails(u"agents.processes"_s))
        return std::nullopt;
    QList<ListedProcess> processes;
    for (const QJsonObject &process : listed()) {
        const std::optional<qint64> parent = Json::integer(process.value(u"ppid"));
        processes.append({.pid = pidOf(process),
                          .parentPid = parent ? std::optional(int(*parent)) : std::nullopt,
                          .elapsedSeconds = Json::number(process.value(u"elapsed")).value_or(0),
                          .command = commandOf(process),
                          .kernelName = {},
                          .arguments = Json::strings(process.value(u"args")).value_or(QStringList())});
    }
    return processes;
}

std::optional<QList<ProcessUsage>> SimulatedProcessList::usage()
{
    if (m_mac.fails(u"agents.usage"_s))
        return std::nullopt;
    QList<ProcessUsage> usage;
    for (const QJsonObject &process : listed())
        usage.append({pidOf(process), int(Json::integer(process.value(u"ppid")).value_or(0)),
                      Json::number(process.value(u"cpu")).value_or(0), commandOf(process)});
    return usage;
}

std::optional<QList<ProcessParent>> SimulatedProcessList::tree()
{
    if (m_mac.fails(u"agents.tree"_s))
        return std::nullopt;
    QList<ProcessParent> tree;
    for (const QJsonObject &process : listed())
        tree.append({pidOf(process), int(Json::integer(process.value(u"ppid")).value_or(0)), commandOf(process)});
    return tree;
}

std::optional<int> SimulatedProcessList::parentOf(int pid)
{
    const std::optional<QJsonObject> found = process(pid);
    const std::optional<qint64> parent = found ? Json::integer(found->value(u"ppid")) : std::nullopt;
    return parent ? std::optional(int(*parent)) : std::nullopt;
}

std::optional<QString> SimulatedProcessList::workingDirectory(int pid)
{
    if (m_mac.fails(u"agents.workingDirectory"_s))
        return std::nullopt;
    const std::optional<QJsonObject> found = process(pid);
    return found ? Json::string(found->value(u"cwd")) : std::nullopt;
}

std::optional<QString> SimulatedProcessList::executablePath(int pid)
{
    const std::optional<QJsonObject> found = process(pid);
    // Another user's process gives no path, as the kernel gives none.
    if (!found || found->contains(u"user"))
        return std::nullopt;
    return Json::string(found->value(u"executable"));
}

std::optional<QHash<QString, QString>> SimulatedProcessList::environment(int pid, const QStringList &names)
{
    const std::optional<QJsonObject> found = process(pid);
    if (!found || found->contains(u"user"))
        return std::nullopt;
    QHash<QString, QString> values;
    const QJsonObject environment = found->value(u"environment").toObject();
    for (const QString &name : names)
        if (const std::optional<QString> value = Json::string(environment.value(name)))
            values.insert(name, *value);
    return values;
}

bool SimulatedProcessList::isExecutable(const QString &path) const
{
    if (Json::strings(m_mac.value(u"executables")).value_or(QStringList()).contains(path))
        return true;
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

bool SimulatedProcessList::exists(const QString &path) const
{
    return isExecutable(path) || QFileInfo::exists(path);
}

std::optional<QString> SimulatedProcessList::linkTarget(const QString &path) const
{
    const QFileInfo file(path);
    const QString target = file.isSymLink() ? file.canonicalFilePath() : QString();
    return target.isEmpty() ? std::nullopt : std::optional(target);
}

std::optional<QString> SimulatedProcessList::bundleIdentifier(const QString &bundlePath) const
{
    return Json::string(m_mac.value(u"bundles").toObject().value(bundlePath));
}

QString SimulatedProcessList::applicationSupport() const
{
    return UserFolders::home() + u"/Library/Application Support"_s;
}

} // namespace orlune::platform
