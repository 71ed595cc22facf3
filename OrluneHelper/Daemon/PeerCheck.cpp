#include "OrluneHelper/Daemon/PeerCheck.h"

#include "OrluneHelper/Daemon/SocketHolders.h"
#include "Platform/Processes/ProcStat.h"
#include "Shared/Foundation/Files.h"

#include <algorithm>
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

std::optional<QString> PeerCheck::refusal(int descriptor, const Process &connected) const
{
    const int pid = connected.pid;
    std::vector<Process> checked;
    if (const auto refused = refusalOfProcess(pid, checked))
        return refused;
    // What it wrote may have been written before the exec, by the program that connected.
    if (checked.front() != connected)
        return u"it has started another program since it connected"_s;
    const auto end = SocketHolders::peerInode(descriptor);
    if (!end)
        return u"its end of the connection cannot be found"_s;
    const std::vector<pid_t> holders = SocketHolders::of(*end);
    if (holders.empty())
        return u"no process holds its end of the connection"_s;
    // A child of the application holds the connection from its fork to its exec; one that has let go since, or has
    // ended, can no longer write to it.
    const auto stillHolds = [&](int holder) { return SocketHolders::holds(holder, *end); };
    for (const pid_t holder : holders) {
        if (holder != pid && refusalOfProcess(holder, checked) && stillHolds(holder))
            return u"its end of the connection is also held by pid %1, which is neither the application nor the "
                   "watchdog"_s.arg(holder);
    }
    // Taken again after the hashing and the search, which take time: a program started since is not the one checked.
    const bool unchanged = std::ranges::all_of(checked, [&](const Process &process) {
        return Process::of(process.pid) == process || (process.pid != pid && !stillHolds(process.pid));
    });
    if (!unchanged)
        return u"it started another program while it was checked"_s;
    return std::nullopt;
}

std::optional<QString> PeerCheck::refusalOfProcess(int pid, std::vector<Process> &checked) const
{
    const auto start = startOf(pid);
    if (!start)
        return u"it has ended"_s;
    const auto hashed = m_hashes.of(pid);
    if (!hashed)
        return u"its executable cannot be read"_s;
    if (!m_requirement.admits(hashed->hashes.sha1, hashed->hashes.sha256))
        return u"its executable is neither the application nor the watchdog"_s;
    checked.push_back({pid, *start, hashed->file});
    return std::nullopt;
}

} // namespace orlune::helper
