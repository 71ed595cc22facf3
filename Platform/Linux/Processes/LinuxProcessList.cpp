#include "Platform/Linux/Processes/LinuxProcessList.h"

#include "Platform/Processes/ProcStat.h"
#include "Shared/Foundation/FileDescriptor.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlune::platform {

namespace {

using namespace std::chrono_literals;

// A scan asks for its three listings within moments of each other; they come from one reading.
constexpr auto passLifetime = 2s;
constexpr qsizetype commandLineLimit = 256 * 1024;
// An environment larger than this is not read in part: a variable beyond the cut would look unset.
constexpr qsizetype environmentLimit = 256 * 1024;

QByteArray readSmall(int folder, const char *name, qsizetype limit)
{
    const int descriptor = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    const FileDescriptor file(descriptor);
    QByteArray bytes;
    char buffer[4096];
    while (bytes.size() < limit) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        bytes.append(buffer, count);
        // These files give all that they hold as long as there is room for it, so a short read is the end: one
        // read less for each of the hundreds of processes of every scan.
        if (size_t(count) < sizeof buffer)
            break;
    }
    return bytes;
}

QStringList splitArguments(const QByteArray &bytes)
{
    QStringList arguments;
    for (const QByteArray &argument : bytes.split('\0'))
        arguments.append(QString::fromUtf8(argument));
    // The list ends with a NUL of its own.
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();
    return arguments;
}

double secondsSinceBoot(const QString &procRoot)
{
    QFile file(procRoot + u"/uptime"_s);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine().split(' ').value(0).toDouble();
}

QHash<QString, QString> variables(const QByteArray &bytes, const QStringList &names)
{
    QHash<QString, QString> found;
    for (const QByteArray &entry : bytes.split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        const QString name = QString::fromUtf8(entry.left(equals));
        if (equals > 0 && names.contains(name))
            found.insert(name, QString::fromUtf8(entry.mid(equals + 1)));
    }
    return found;
}

bool ownedByUs(const QByteArray &folder)
{
    struct stat owner = {};
    return ::stat(folder.constData(), &owner) == 0 && owner.st_uid == ::geteuid();
}

// The executable's path as it was started, or the kernel's name of it.
QString commandOf(const QString &kernelName, const QStringList &arguments)
{
    return !arguments.isEmpty() && !arguments.first().isEmpty() ? arguments.first() : kernelName;
}

} // namespace

LinuxProcessList::LinuxProcessList(QString procRoot)
    : m_procRoot(std::move(procRoot))
    , m_ticksPerSecond(std::max(1L, ::sysconf(_SC_CLK_TCK)))
{
}

std::optional<LinuxProcessList::Pass> LinuxProcessList::readPass()
{
    DIR *root = ::opendir(QFile::encodeName(m_procRoot).constData());
    if (!root)
        return std::nullopt;
    Pass pass{std::chrono::steady_clock::now(), secondsSinceBoot(m_procRoot), {}};
    QHash<Key, std::pair<QString, QStringList>> commandLines;
    while (const dirent *entry = ::readdir(root)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid < 1 || *end != '\0')
            continue;
        // One open for each process: the file by its path below /proc, not through its folder.
        const QByteArray folder = QByteArray(entry->d_name) + '/';
        const std::optional<ProcStat> stat =
            ProcStat::parse(readSmall(::dirfd(root), (folder + "stat").constData(), 4096));
        if (!stat)
            continue;
        const Key key{int(pid), stat->startTicks};
        // The arguments of a run seldom change, and reading them is half the cost of a listing; the name changes
        // with every exec.
        auto known = m_commandLines.constFind(key);
        std::pair<QString, QStringList> commandLine = known != m_commandLines.cend() && known->first == stat->name
            ? *known
            : std::pair(stat->name,
                        splitArguments(readSmall(::dirfd(root), (folder + "cmdline").constData(), commandLineLimit)));
        commandLines.insert(key, commandLine);
        pass.samples.append({key, stat->parentPid, stat->cpuTicks, stat->childTicks, stat->state == 'Z', stat->name,
                             std::move(commandLine.second)});
    }
    ::closedir(root);
    m_commandLines = std::move(commandLines);
    m_environments.removeIf([&](const auto &run) { return !m_commandLines.contains(run.key()); });
    return pass;
}

const LinuxProcessList::Pass *LinuxProcessList::refresh()
{
    std::optional<Pass> pass = readPass();
    if (!pass)
        return nullptr;
    m_current = std::move(pass);
    return &*m_current;
}

const LinuxProcessList::Pass *LinuxProcessList::recentPass()
{
    if (!m_current || std::chrono::steady_clock::now() - m_current->at > passLifetime)
        return refresh();
    return &*m_current;
}

std::optional<QList<ListedProcess>> LinuxProcessList::processes()
{
    const std::scoped_lock lock(m_mutex);
    // Each scan starts from a new reading, which the other two listings of that scan share.
    const Pass *pass = refresh();
    if (!pass)
        return std::nullopt;
    QList<ListedProcess> listed;
    listed.reserve(pass->samples.size());
    for (const Sample &sample : pass->samples) {
        if (sample.ended)
            continue;
        listed.append({.pid = sample.key.pid,
                       .parentPid = sample.parentPid,
                       .elapsedSeconds = std::max(0.0, pass->secondsSinceBoot - startSeconds(sample)),
                       .command = commandOf(sample.kernelName, sample.arguments),
                       .kernelName = sample.kernelName,
                       .arguments = sample.arguments});
    }
    return listed;
}

std::optional<QList<ProcessUsage>> LinuxProcessList::usage()
{
    const std::scoped_lock lock(m_mutex);
    const Pass *pass = recentPass();
    if (!pass)
        return std::nullopt;
    if (pass->at != m_usageNow.at) {
        m_usageBefore = std::move(m_usageNow);
        m_usageNow = {pass->at, {}};
        for (const Sample &sample : pass->samples)
            m_usageNow.byRun.insert(sample.key, {sample.cpuTicks + sample.childTicks, sample.parentPid});
    }
    const QHash<int, quint64> endedChildren = countedOfEndedChildren(m_usageBefore, m_usageNow);
    const double window = std::chrono::duration<double>(pass->at - m_usageBefore.at).count();
    QList<ProcessUsage> usage;
    for (const Sample &sample : pass->samples) {
        if (sample.ended)
            continue;
        // The change since the last reading, so that a tool that rested for an hour and now spins is busy now. The
        // children that it waited for meanwhile count too, less what the last reading had already seen of them: a
        // run of short commands is work even though none of them is there when the listing is taken.
        const auto before = m_usageBefore.byRun.constFind(sample.key);
        double percent = 0;
        if (before == m_usageBefore.byRun.cend()) {
            percent = percentSinceStart(sample, pass->secondsSinceBoot);
        } else if (window > 0) {
            const quint64 counted = before->ticks + endedChildren.value(sample.key.pid);
            const quint64 ticks = sample.cpuTicks + sample.childTicks;
            percent = ticks > counted ? double(ticks - counted) / double(m_ticksPerSecond) / window * 100 : 0;
        }
        usage.append({sample.key.pid, sample.parentPid, percent, commandOf(sample.kernelName, sample.arguments)});
    }
    return usage;
}

QHash<int, quint64> LinuxProcessList::countedOfEndedChildren(const Ticks &before, const Ticks &now)
{
    QHash<int, int> endedParents;
    for (auto run = before.byRun.cbegin(); run != before.byRun.cend(); ++run)
        if (!now.byRun.contains(run.key()))
            endedParents.insert(run.key().pid, run->parentPid);
    // A child's time passes to its parent when it is waited for, and on with the parent's own, so what was seen of a
    // whole branch that ended is the nearest remaining ancestor's.
    QHash<int, quint64> counted;
    for (auto run = before.byRun.cbegin(); run != before.byRun.cend(); ++run) {
        if (now.byRun.contains(run.key()))
            continue;
        int ancestor = run->parentPid;
        for (int steps = 0; endedParents.contains(ancestor) && steps < endedParents.size(); ++steps)
            ancestor = endedParents.value(ancestor);
        counted[ancestor] += run->ticks;
    }
    return counted;
}

// A run seen for the first time has no earlier reading; its average so far is what is known of it.
double LinuxProcessList::percentSinceStart(const Sample &sample, double secondsSinceBoot) const
{
    const double age = secondsSinceBoot - startSeconds(sample);
    return age > 0 ? double(sample.cpuTicks) / double(m_ticksPerSecond) / age * 100 : 0;
}

std::optional<QList<ProcessParent>> LinuxProcessList::tree()
{
    const std::scoped_lock lock(m_mutex);
    const Pass *pass = recentPass();
    if (!pass)
        return std::nullopt;
    QList<ProcessParent> tree;
    for (const Sample &sample : pass->samples)
        if (!sample.ended)
            tree.append({sample.key.pid, sample.parentPid, sample.kernelName});
    return tree;
}

std::optional<int> LinuxProcessList::parentOf(int pid)
{
    if (pid < 1)
        return std::nullopt;
    const QByteArray path = QFile::encodeName(m_procRoot) + '/' + QByteArray::number(pid) + "/stat";
    const std::optional<ProcStat> stat = ProcStat::parse(readSmall(AT_FDCWD, path.constData(), 4096));
    return stat ? std::optional(stat->parentPid) : std::nullopt;
}

std::optional<QString> LinuxProcessList::workingDirectory(int pid)
{
    const QString link = m_procRoot + u'/' + QString::number(pid) + u"/cwd"_s;
    const QString target = QFile::symLinkTarget(link);
    struct stat folder = {};
    // A folder that was removed has no links left; its old path may name another folder by now.
    if (target.isEmpty() || ::stat(QFile::encodeName(link).constData(), &folder) != 0 || folder.st_nlink == 0)
        return std::nullopt;
    return target;
}

std::optional<QString> LinuxProcessList::executablePath(int pid)
{
    const QString folder = m_procRoot + u'/' + QString::number(pid);
    if (pid < 1 || !ownedByUs(QFile::encodeName(folder)))
        return std::nullopt;
    const QString link = folder + u"/exe"_s;
    const QString target = QFile::symLinkTarget(link);
    struct stat executable = {};
    if (target.isEmpty() || ::stat(QFile::encodeName(link).constData(), &executable) != 0 || executable.st_nlink == 0)
        return std::nullopt;
    return target;
}

std::optional<QHash<QString, QString>> LinuxProcessList::environment(int pid, const QStringList &names)
{
    if (pid < 1)
        return std::nullopt;
    const QByteArray folder = QFile::encodeName(m_procRoot) + '/' + QByteArray::number(pid);
    const std::optional<ProcStat> stat = ProcStat::parse(readSmall(AT_FDCWD, (folder + "/stat").constData(), 4096));
    if (!stat)
        return std::nullopt;
    const std::scoped_lock lock(m_mutex);
    // A run that has since become another program by exec has that program's environment.
    StartingEnvironment &known = m_environments[Key{pid, stat->startTicks}];
    const bool asked = std::ranges::all_of(names, [&](const QString &name) { return known.names.contains(name); });
    if (known.kernelName != stat->name || !asked) {
        known = {stat->name, names, std::nullopt};
        if (ownedByUs(folder)) {
            const QByteArray bytes = readSmall(AT_FDCWD, (folder + "/environ").constData(), environmentLimit + 1);
            if (!bytes.isEmpty() && bytes.size() <= environmentLimit)
                known.values = variables(bytes, names);
        }
    }
    if (!known.values)
        return std::nullopt;
    QHash<QString, QString> named;
    for (const QString &name : names)
        if (const auto value = known.values->constFind(name); value != known.values->cend())
            named.insert(name, *value);
    return named;
}

bool LinuxProcessList::isExecutable(const QString &path) const
{
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

bool LinuxProcessList::exists(const QString &path) const
{
    return QFileInfo::exists(path);
}

std::optional<QString> LinuxProcessList::linkTarget(const QString &path) const
{
    const QFileInfo file(path);
    const QString target = file.isSymLink() ? file.canonicalFilePath() : QString();
    return target.isEmpty() ? std::nullopt : std::optional(target);
}

QString LinuxProcessList::applicationSupport() const
{
    return UserFolders::desktopConfiguration();
}

} // namespace orlune::platform
