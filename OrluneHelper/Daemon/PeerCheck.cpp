#include "OrluneHelper/Daemon/PeerCheck.h"

#include "OrluneHelper/Daemon/SocketHolders.h"
#include "Platform/Processes/ProcStat.h"
#include "Shared/Foundation/Files.h"

#include <algorithm>
#include <sys/stat.h>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

/// One run of a program, which a reused process id does not repeat; nothing once it has ended.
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

/// A process as it was when its executable was hashed.
struct PeerCheck::Checked {
    int pid;
    quint64 start;
    FileIdentity executable;

    bool isUnchanged() const { return startOf(pid) == start && executableOf(pid) == executable; }
};

std::optional<QString> PeerCheck::refusal(int descriptor, int pid) const
{
    std::vector<Checked> checked;
    if (const auto refused = refusalOfProcess(pid, checked))
        return refused;
    const auto end = SocketHolders::peerInode(descriptor);
    if (!end)
        return u"its end of the connection cannot be found"_s;
    const std::vector<pid_t> holders = SocketHolders::of(*end);
    if (holders.empty())
        return u"no process holds its end of the connection"_s;
    for (const pid_t holder : holders) {
        // One that has ended since the search can no longer write.
        if (holder == pid || !startOf(holder))
            continue;
        if (refusalOfProcess(holder, checked))
            return u"its end of the connection is also held by pid %1, which is neither the application nor the "
                   "watchdog"_s.arg(holder);
    }
    // Taken again after the hashing and the search, which take time: a program started since is not the one checked.
    if (!std::ranges::all_of(checked, &Checked::isUnchanged))
        return u"it started another program while it was checked"_s;
    return std::nullopt;
}

std::optional<QString> PeerCheck::refusalOfProcess(int pid, std::vector<Checked> &checked) const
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
