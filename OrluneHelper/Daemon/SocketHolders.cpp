#include "OrluneHelper/Daemon/SocketHolders.h"

#include "Shared/Foundation/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <charconv>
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

/// The numbered entries of a /proc folder, such as its processes or a process's threads.
template<typename Each>
void forEachNumbered(int folder, Each each)
{
    DIR *listing = ::fdopendir(::dup(folder));
    if (!listing)
        return;
    // The copy shares its position with the original.
    ::rewinddir(listing);
    while (const dirent *entry = ::readdir(listing)) {
        pid_t number = 0;
        const std::string_view name = entry->d_name;
        if (std::from_chars(name.data(), name.data() + name.size(), number).ec == std::errc() && number > 0)
            each(number, name);
    }
    ::closedir(listing);
}

bool descriptorsInclude(int folder, const std::string &path, std::string_view target)
{
    const int descriptors = ::openat(folder, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptors < 0)
        return false;
    bool found = false;
    std::array<char, 64> link{};
    forEachNumbered(descriptors, [&](pid_t, std::string_view name) {
        const ssize_t length = ::readlinkat(descriptors, std::string(name).c_str(), link.data(), link.size());
        found = found || std::string_view(link.data(), size_t(std::max<ssize_t>(length, 0))) == target;
    });
    ::close(descriptors);
    return found;
}

/// Threads normally share the process's table of descriptors; one made without it has a table of its own.
bool sharesDescriptors(pid_t process, pid_t thread)
{
    return ::syscall(SYS_kcmp, process, thread, KCMP_FILES, 0, 0) == 0;
}

bool holds(int proc, pid_t pid, std::string_view target)
{
    const std::string process = std::to_string(pid);
    if (descriptorsInclude(proc, process + "/fd", target))
        return true;
    const int threads = ::openat(proc, (process + "/task").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (threads < 0)
        return false;
    bool found = false;
    forEachNumbered(threads, [&](pid_t thread, std::string_view name) {
        found = found
            || (thread != pid && !sharesDescriptors(pid, thread)
                && descriptorsInclude(threads, std::string(name) + "/fd", target));
    });
    ::close(threads);
    return found;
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
    const std::string target = "socket:[" + std::to_string(inode) + "]";
    std::vector<pid_t> holders;
    const FileDescriptor proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!proc)
        return holders;
    forEachNumbered(proc.get(), [&](pid_t pid, std::string_view) {
        if (holds(proc.get(), pid, target))
            holders.push_back(pid);
    });
    return holders;
}

} // namespace orlune::helper
