// A client of the helper's socket that plays the attacks the daemon must refuse. Usage:
//   HostilePeer SOCKET send            asks to turn low power mode on, prints "reply: ..." or "closed", and ends
//   HostilePeer SOCKET fork-leave GENUINE
//                                      connects and forks a child that sends the request once its parent runs GENUINE,
//                                      and ends; the parent waits for SIGUSR1 before it becomes GENUINE
//   HostilePeer SOCKET race HOW DELAY GENUINE
//                                      connects, forks a child and becomes GENUINE at once; the child waits for the
//                                      helper's greeting and sends the request DELAY ms after the exec, then, by HOW:
//                                      "keep" reads the reply and prints it as above; "close" closes its descriptor and
//                                      ends ("sent"); "park" keeps it in a message to itself for a while, then reads
//                                      the reply; "inherit" also starts GENUINE with a copy of it first. "keep-cloexec"
//                                      and "cloexec" are "keep" and "close" with a descriptor that closes on exec.
//                                      "early" forks no child: it sends before the greeting, then becomes GENUINE
//   HostilePeer SOCKET forge GENUINE   in a user and process namespace of its own, connects, forks a child and becomes
//                                      GENUINE; the child, which may name any process of its namespace, sends the
//                                      request as its parent once that runs GENUINE, and prints as above. Prints the
//                                      parent's id first; exits 3 when it may not make the namespaces
//   HostilePeer SOCKET flood PROGRAM...
//                                      runs each PROGRAM with "SOCKET send" again and again, all at once, until killed
//   HostilePeer SOCKET give PROGRAM    connects and starts PROGRAM, which sends on the connection and prints as above
//   HostilePeer SOCKET handoff PROGRAM is served once, then becomes PROGRAM, which sends again on the same connection
//   HostilePeer SOCKET ping            asks for a ping and prints as "send" does
//   HostilePeer SOCKET pour BYTES      asks as "send" does, then writes BYTES more at once, as fast as the helper takes
//                                      them; prints "poured N" with how many it could write, then the answer
//   HostilePeer SOCKET hold COUNT PROCESSES
//                                      holds COUNT connections that never write, spread over PROCESSES processes, each
//                                      of which prints "held" once its connections are made; all end with it
//   HostilePeer SOCKET crowd CONNECTIONS
//                                      asks on CONNECTIONS connections at once, and again once they are answered or
//                                      closed, until killed
//   HostilePeer wait                   waits until it is killed
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Tests rewrite these bytes in a copy of this program, keeping its size, to make it another program.
char componentMarker[] = "component=genuine-peer";
const char *volatile component = componentMarker + std::strlen("component=");

/// -1 when it cannot connect.
int tryConnect(const char *path, bool closeOnExec)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | (closeOnExec ? SOCK_CLOEXEC : 0), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A test's folder can be longer than a socket address holds; its descriptor's path is short.
    std::string reachable = path;
    if (reachable.size() >= sizeof address.sun_path) {
        const auto slash = reachable.rfind('/');
        const int folder = ::open(reachable.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        reachable = "/proc/self/fd/" + std::to_string(folder) + reachable.substr(slash);
    }
    std::strncpy(address.sun_path, reachable.c_str(), sizeof address.sun_path - 1);
    if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return socket;
    if (socket >= 0)
        ::close(socket);
    return -1;
}

int connectTo(const char *path, bool closeOnExec)
{
    const int socket = tryConnect(path, closeOnExec);
    if (socket < 0) {
        std::perror("connect");
        std::exit(2);
    }
    return socket;
}

/// The helper's empty frame, which a client waits for before it writes. Nothing when the helper closed instead.
void awaitGreeting(int socket)
{
    char greeting[4] = {};
    size_t received = 0;
    pollfd readable{socket, POLLIN, 0};
    while (received<sizeof greeting && ::poll(&readable, 1, 20'000)> 0) {
        const ssize_t count = ::read(socket, greeting + received, sizeof greeting - received);
        if (count <= 0)
            return;
        received += size_t(count);
    }
}

/// A fresh one each time, so that the helper's journal never takes a request for one it has seen.
std::string requestID()
{
    unsigned char bytes[16] = {};
    const int random = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (random < 0 || ::read(random, bytes, sizeof bytes) != ssize_t(sizeof bytes))
        std::exit(2);
    ::close(random);
    char text[37] = {};
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-4%X%02X-A%X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6] & 15, bytes[7], bytes[8] & 15, bytes[9],
                  bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

/// Sent as the process of this id in the sender's own process namespace, which only its administrator may claim.
void sendRequest(int socket, pid_t as = 0, const std::string &operation = "lowPowerMode")
{
    const std::string request = R"({"id":")" + requestID() + R"(","operation":")" + operation + R"(",)"
        + R"("boolValue":true,"componentID":")" + component + "\"}";
    const uint32_t length = htonl(uint32_t(request.size()));
    std::string frame = std::string(reinterpret_cast<const char *>(&length), 4) + request;
    iovec data{frame.data(), frame.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (as != 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *credentials = CMSG_FIRSTHDR(&message);
        credentials->cmsg_level = SOL_SOCKET;
        credentials->cmsg_type = SCM_CREDENTIALS;
        credentials->cmsg_len = CMSG_LEN(sizeof(ucred));
        const ucred claimed{as, ::getuid(), ::getgid()};
        std::memcpy(CMSG_DATA(credentials), &claimed, sizeof claimed);
    }
    if (::sendmsg(socket, &message, MSG_NOSIGNAL) != ssize_t(frame.size()))
        std::perror("sendmsg");
}

/// The helper's reply, or nothing when it closed the connection without one.
std::optional<std::string> answer(int socket)
{
    std::string received;
    pollfd readable{socket, POLLIN, 0};
    char buffer[4096];
    const auto complete = [&] {
        uint32_t length = 0;
        if (received.size() >= 4)
            std::memcpy(&length, received.data(), 4);
        return received.size() >= 4 && received.size() >= 4 + size_t(ntohl(length));
    };
    while (!complete() && ::poll(&readable, 1, 20'000) > 0) {
        const ssize_t count = ::read(socket, buffer, sizeof buffer);
        if (count <= 0)
            break;
        received.append(buffer, size_t(count));
    }
    return complete() ? std::optional(received.substr(4)) : std::nullopt;
}

/// Prints what the helper answered: its reply, or that it closed the connection without one.
void printAnswer(int socket)
{
    const auto reply = answer(socket);
    std::printf(reply ? "reply: %s\n" : "closed\n", reply ? reply->c_str() : "");
    std::fflush(stdout);
}

bool runs(pid_t pid, const char *program)
{
    char target[4096] = {};
    char wanted[4096] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    return ::readlink(link.c_str(), target, sizeof target - 1) > 0 && ::realpath(program, wanted)
        && std::strcmp(target, wanted) == 0;
}

int forkLeaveAndBecome(const char *path, const char *genuine)
{
    sigset_t go;
    sigemptyset(&go);
    sigaddset(&go, SIGUSR1);
    ::sigprocmask(SIG_BLOCK, &go, nullptr);
    const int socket = connectTo(path, false);
    std::printf("connected\n");
    std::fflush(stdout);
    const pid_t parent = ::getpid();
    if (::fork() == 0) {
        awaitGreeting(socket);
        for (int tries = 0; tries < 1000 && !runs(parent, genuine); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sendRequest(socket);
        std::printf("sent\n");
        return 0;
    }
    int signal = 0;
    ::sigwait(&go, &signal);
    ::execl(genuine, genuine, "wait", static_cast<char *>(nullptr));
    std::perror("exec");
    return 2;
}

/// A message of one byte with room for one descriptor beside it.
struct RightsMessage {
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};

    RightsMessage()
    {
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    RightsMessage(const RightsMessage &) = delete;
    RightsMessage &operator=(const RightsMessage &) = delete;
};

/// Sends the descriptor to itself and closes it: while the message travels, no process holds it.
int park(int socket)
{
    int pair[2] = {};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        std::exit(2);
    RightsMessage sent;
    cmsghdr *rights = CMSG_FIRSTHDR(&sent.message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &socket, sizeof(int));
    if (::sendmsg(pair[0], &sent.message, 0) != 1)
        std::exit(2);
    ::close(socket);
    return pair[1];
}

int unpark(int parked)
{
    RightsMessage received;
    if (::recvmsg(parked, &received.message, MSG_CMSG_CLOEXEC) != 1 || !CMSG_FIRSTHDR(&received.message))
        std::exit(2);
    int socket = -1;
    std::memcpy(&socket, CMSG_DATA(CMSG_FIRSTHDR(&received.message)), sizeof(int));
    return socket;
}

/// Started by the attacker, so it ends with it.
void becomeGenuine(const char *genuine)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::execl(genuine, genuine, "wait", static_cast<char *>(nullptr));
    std::perror("exec");
    std::exit(2);
}

int race(const char *path, const std::string &how, int delay, const char *genuine)
{
    const int socket = connectTo(path, how == "cloexec" || how == "keep-cloexec" || how == "inherit");
    if (how == "early") {
        sendRequest(socket);
        becomeGenuine(genuine);
    }
    const pid_t parent = ::getpid();
    if (::fork() != 0)
        becomeGenuine(genuine);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    awaitGreeting(socket);
    for (int tries = 0; tries < 1000 && !runs(parent, genuine); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    if (how == "inherit" && ::fork() == 0) {
        ::dup2(socket, 100);
        becomeGenuine(genuine);
    }
    sendRequest(socket);
    if (how == "keep" || how == "keep-cloexec") {
        printAnswer(socket);
        return 0;
    }
    if (how == "close" || how == "cloexec") {
        ::close(socket);
        std::printf("sent\n");
        return 0;
    }
    const int parked = park(socket);
    // As long as the helper's check takes, many times over.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    printAnswer(unpark(parked));
    return 0;
}

bool writeText(const char *path, const std::string &text)
{
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool written = file >= 0 && ::write(file, text.data(), text.size()) == ssize_t(text.size());
    if (file >= 0)
        ::close(file);
    return written;
}

int forge(const char *path, const char *genuine)
{
    const uid_t user = ::getuid();
    const gid_t group = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0)
        return 3;
    writeText("/proc/self/setgroups", "deny");
    if (!writeText("/proc/self/uid_map", "0 " + std::to_string(user) + " 1\n")
        || !writeText("/proc/self/gid_map", "0 " + std::to_string(group) + " 1\n"))
        return 3;
    // The first child is the first process of the new namespace, and its administrator.
    const pid_t first = ::fork();
    if (first != 0) {
        std::printf("%d\n", first);
        std::fflush(stdout);
        ::waitpid(first, nullptr, 0);
        return 0;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // This process's id outside, as the procfs of the outer namespace names it.
    char outside[32] = {};
    if (::readlink("/proc/self", outside, sizeof outside - 1) <= 0)
        std::exit(2);
    const int socket = connectTo(path, false);
    if (::fork() != 0)
        becomeGenuine(genuine);
    awaitGreeting(socket);
    for (int tries = 0; tries < 1000 && !runs(std::atoi(outside), genuine); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sendRequest(socket, ::getppid());
    printAnswer(socket);
    return 0;
}

/// Each program in a loop of its own; all of them end with it.
int flood(const char *path, char **programs, int count)
{
    for (int index = 0; index < count; ++index) {
        if (::fork() != 0)
            continue;
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const char *program = programs[index];
        for (;;) {
            const pid_t run = ::fork();
            if (run == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                const int quiet = ::open("/dev/null", O_WRONLY);
                ::dup2(quiet, STDOUT_FILENO);
                ::execl(program, program, path, "send", static_cast<char *>(nullptr));
                std::exit(2);
            }
            ::waitpid(run, nullptr, 0);
            // Round after round, at a pace that leaves the machine to the rest of the tests.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    for (;;)
        ::pause();
}

int give(const char *path, const char *program)
{
    const int socket = connectTo(path, false);
    awaitGreeting(socket);
    if (::fork() == 0) {
        const std::string descriptor = std::to_string(socket);
        ::execl(program, program, "continue", descriptor.c_str(), static_cast<char *>(nullptr));
        std::perror("exec");
        return 2;
    }
    for (;;)
        ::pause();
}

int pour(const char *path, long long bytes)
{
    const int socket = connectTo(path, true);
    awaitGreeting(socket);
    sendRequest(socket);
    const std::string block(64 * 1024, 'x');
    long long poured = 0;
    while (poured < bytes) {
        const ssize_t sent =
            ::send(socket, block.data(), size_t(std::min<long long>(bytes - poured, block.size())), MSG_NOSIGNAL);
        if (sent <= 0)
            break;
        poured += sent;
    }
    std::printf("poured %lld\n", poured);
    printAnswer(socket);
    return 0;
}

int hold(const char *path, int count, int processes)
{
    for (int process = 0; process < processes; ++process) {
        if (::fork() != 0)
            continue;
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Connections that the helper has closed are held all the same: only their descriptors matter here.
        for (int connection = process; connection < count; connection += processes)
            tryConnect(path, true);
        std::printf("held\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    for (;;)
        ::pause();
}

int crowd(const char *path, int connections)
{
    std::vector<int> sockets;
    for (;;) {
        for (int connection = 0; connection < connections; ++connection) {
            if (const int socket = tryConnect(path, true); socket >= 0)
                sockets.push_back(socket);
        }
        for (const int socket : sockets) {
            awaitGreeting(socket);
            sendRequest(socket);
        }
        for (const int socket : sockets) {
            answer(socket);
            ::close(socket);
        }
        if (sockets.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sockets.clear();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "wait") == 0) {
        for (;;)
            ::pause();
    }
    if (argc == 3 && std::strcmp(argv[2], "send") == 0) {
        const int socket = connectTo(argv[1], true);
        std::printf("connected\n");
        std::fflush(stdout);
        awaitGreeting(socket);
        sendRequest(socket);
        printAnswer(socket);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[2], "handoff") == 0) {
        const int socket = connectTo(argv[1], false);
        awaitGreeting(socket);
        sendRequest(socket);
        printAnswer(socket);
        const std::string descriptor = std::to_string(socket);
        ::execl(argv[3], argv[3], "continue", descriptor.c_str(), static_cast<char *>(nullptr));
        std::perror("exec");
        return 2;
    }
    if (argc == 3 && std::strcmp(argv[1], "continue") == 0) {
        const int socket = std::atoi(argv[2]);
        sendRequest(socket);
        printAnswer(socket);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[2], "ping") == 0) {
        const int socket = connectTo(argv[1], true);
        awaitGreeting(socket);
        sendRequest(socket, 0, "ping");
        printAnswer(socket);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[2], "pour") == 0)
        return pour(argv[1], std::atoll(argv[3]));
    if (argc == 5 && std::strcmp(argv[2], "hold") == 0)
        return hold(argv[1], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 4 && std::strcmp(argv[2], "crowd") == 0)
        return crowd(argv[1], std::atoi(argv[3]));
    if (argc == 4 && std::strcmp(argv[2], "fork-leave") == 0)
        return forkLeaveAndBecome(argv[1], argv[3]);
    if (argc == 6 && std::strcmp(argv[2], "race") == 0)
        return race(argv[1], argv[3], std::atoi(argv[4]), argv[5]);
    if (argc == 4 && std::strcmp(argv[2], "forge") == 0)
        return forge(argv[1], argv[3]);
    if (argc >= 4 && std::strcmp(argv[2], "flood") == 0)
        return flood(argv[1], argv + 3, argc - 3);
    if (argc == 4 && std::strcmp(argv[2], "give") == 0)
        return give(argv[1], argv[3]);
    std::fprintf(stderr,
                 "usage: HostilePeer SOCKET send | fork-leave GENUINE | race HOW DELAY GENUINE | forge GENUINE\n"
                 "                          | flood PROGRAM...\n"
                 "                          | give PROGRAM | handoff PROGRAM | ping | pour BYTES\n"
                 "                          | hold COUNT PROCESSES | crowd CONNECTIONS\n"
                 "       HostilePeer wait\n");
    return 2;
}
