#include "OrluneHelper/Daemon/PeerCheck.h"

#include "Platform/Processes/ProcStat.h"
#include "Shared/Foundation/Files.h"

#include <sys/stat.h>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

std::optional<quint64> startOf(int pid)
{
    const auto record = Files::read(u"/proc/%1/stat"_s.arg(pid), 4096);
    const auto stat = record ? platform::ProcStat::parse(*record) : std::nullopt;
    if (!stat || stat->state == 'Z')
        return std::nullopt;
    return stat->startTicks;
}

std::optional<FileIdentity> executableOf(int pid)
{
    struct stat status { };
    if (::stat(QFile::encodeName(u"/proc/%1/exe"_s.arg(pid)).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity::of(status);
}

} // namespace

std::optional<PeerCheck::Process> PeerCheck::Process::of(int pid)
{
    const auto start = startOf(pid);
    const auto executable = executableOf(pid);
    if (!start || !executable || startOf(pid) != start)
        return std::nullopt;
    return Process{pid, *start, *executable};
}

std::optional<QString> PeerCheck::refusalOfWriter(std::optional<pid_t> writer, const Process &connected)
{
    if (!writer)
        return u"the kernel does not say who wrote to its connection"_s;
    // A child, or any process it handed its end to, writes under its own name, whether or not it lets go after.
    if (*writer != connected.pid)
        return u"pid %1 wrote to its connection, which it did not make"_s.arg(*writer);
    return std::nullopt;
}

PeerCheck::Verdict PeerCheck::check(const Process &connected, ExecutableHashes::Reading reading) const
{
    const int pid = connected.pid;
    const auto start = startOf(pid);
    if (!start)
        return {u"it has ended"_s};
    const auto hashed = m_hashes.of(pid, reading);
    if (!hashed && reading == ExecutableHashes::Reading::keptOnly)
        return {u"its executable has not been read yet"_s, true};
    if (!hashed)
        return {u"its executable cannot be read"_s};
    if (!m_requirement.admits(hashed->hashes.sha1, hashed->hashes.sha256))
        return {u"its executable is neither the application nor the watchdog"_s};
    // What it wrote may have been written before an exec, by the program that connected.
    const Process checked{pid, *start, hashed->file};
    if (checked != connected)
        return {u"it has started another program since it connected"_s};
    // Taken again after the hashing, which takes time: a program started since is not the one checked.
    if (Process::of(pid) != checked)
        return {u"it started another program while it was checked"_s};
    return {};
}

} // namespace orlune::helper
