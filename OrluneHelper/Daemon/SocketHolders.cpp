#include "OrluneHelper/Daemon/SocketHolders.h"

#include "Shared/Foundation/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/kcmp.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orlune::helper {

namespace {

struct PeerQuery {
    nlmsghdr header;
    unix_diag_req request;
};

/// The numbered entries of a /proc folder, such as its processes or a process's threads, until `each` says stop.
/// Read straight from the descriptor, since a check lists a folder for every process on the machine.
template<typename Each>
void forEachNumbered(int folder, Each each)
{
    alignas(dirent64) std::array<char, 32768> buffer{};
    for (;;) {
        const ssize_t length = ::getdents64(folder, buffer.data(), buffer.size());
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer.data() + at);
            at += entry->d_reclen;
            pid_t number = 0;
            const std::string_view name = entry->d_name;
            if (std::from_chars(name.data(), name.data() + name.size(), number).ec == std::errc() && number > 0
                && !each(number, name))
                return;
        }
        // Room left for the longest entry: the folder has no more.
        if (buffer.size() - size_t(length) >= sizeof(dirent64) + NAME_MAX)
            return;
    }
}

/// A process that the helper may not look into is not seen: as root it may look into every one.
bool descriptorsInclude(int folder, const std::string &path, std::string_view target)
{
    const int descriptors = ::openat(folder, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptors < 0)
        return false;
    bool found = false;
    std::array<char, 64> link{};
    forEachNumbered(descriptors, [&](pid_t, std::string_view name) {
        const ssize_t length = ::readlinkat(descriptors, std::string(name).c_str(), link.data(), link.size());
        found = length > 0 && std::string_view(link.data(), size_t(length)) == target;
        return !found && (length >= 0 || errno != EACCES);
    });
    ::close(descriptors);
    return found;
}

/// Threads normally share the process's table of descriptors; one made without it has a table of its own.
bool sharesDescriptors(pid_t process, pid_t thread)
{
    return ::syscall(SYS_kcmp, process, thread, KCMP_FILES, 0, 0) == 0;
}

bool processHolds(int proc, pid_t pid, std::string_view target)
{
    const std::string process = std::to_string(pid);
    if (descriptorsInclude(proc, process + "/fd", target))
        return true;
    // The folder of threads counts two links and one for each thread.
    struct stat threadsFolder { };
    if (::fstatat(proc, (process + "/task").c_str(), &threadsFolder, 0) != 0 || threadsFolder.st_nlink <= 3)
        return false;
    const int threads = ::openat(proc, (process + "/task").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (threads < 0)
        return false;
    bool found = false;
    forEachNumbered(threads, [&](pid_t thread, std::string_view name) {
        found = thread != pid && !sharesDescriptors(pid, thread)
            && descriptorsInclude(threads, std::string(name) + "/fd", target);
        return !found;
    });
    ::close(threads);
    return found;
}

std::string socketLink(ino_t inode)
{
    return "socket:[" + std::to_string(inode) + "]";
}

} // namespace

std::optional<ino_t> SocketHolders::peerInode(int descriptor)
{
    struct stat own { };
    if (::fstat(descriptor, &own) != 0 || !S_ISSOCK(own.st_mode))
        return std::nullopt;
    const FileDescriptor diagnostics(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (!diagnostics)
        return std::nullopt;
    PeerQuery query{};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST;
    query.request.sdiag_family = AF_UNIX;
    query.request.udiag_states = ~0U;
    query.request.udiag_ino = unsigned(own.st_ino);
    query.request.udiag_show = UDIAG_SHOW_PEER;
    query.request.udiag_cookie[0] = INET_DIAG_NOCOOKIE;
    query.request.udiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(diagnostics.get(), &query, sizeof query, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel)
        != ssize_t(sizeof query))
        return std::nullopt;
    alignas(nlmsghdr) std::array<char, 8192> answer{};
    ssize_t length = ::recv(diagnostics.get(), answer.data(), answer.size(), 0);
    for (auto *message = reinterpret_cast<nlmsghdr *>(answer.data()); NLMSG_OK(message, length);
         message = NLMSG_NEXT(message, length)) {
        if (message->nlmsg_type != SOCK_DIAG_BY_FAMILY)
            return std::nullopt;
        auto *found = static_cast<unix_diag_msg *>(NLMSG_DATA(message));
        if (found->udiag_ino != own.st_ino)
            continue;
        int attributesLength = int(message->nlmsg_len - NLMSG_LENGTH(sizeof *found));
        for (auto *attribute = reinterpret_cast<rtattr *>(found + 1); RTA_OK(attribute, attributesLength);
             attribute = RTA_NEXT(attribute, attributesLength)) {
            if (attribute->rta_type == UNIX_DIAG_PEER && RTA_PAYLOAD(attribute) >= sizeof(std::uint32_t)) {
                std::uint32_t peer = 0;
                std::memcpy(&peer, RTA_DATA(attribute), sizeof peer);
                return peer ? std::optional<ino_t>(peer) : std::nullopt;
            }
        }
    }
    return std::nullopt;
}

std::vector<pid_t> SocketHolders::of(ino_t inode)
{
    const std::string target = socketLink(inode);
    std::vector<pid_t> holders;
    const FileDescriptor proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!proc)
        return holders;
    forEachNumbered(proc.get(), [&](pid_t pid, std::string_view) {
        if (processHolds(proc.get(), pid, target))
            holders.push_back(pid);
        return true;
    });
    return holders;
}

bool SocketHolders::holds(pid_t pid, ino_t inode)
{
    const FileDescriptor proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return proc && processHolds(proc.get(), pid, socketLink(inode));
}

} // namespace orlune::helper
