#include "OrluneHelper/Daemon/HelperDaemon.h"

#include "OrluneHelper/Daemon/HelperLog.h"
#include "Shared/Foundation/Files.h"
#include "Shared/HelperProtocol/HelperFrame.h"
#include "Shared/HelperProtocol/HelperService.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

/// A client that has not sent a whole request this long after the helper began to wait for it is cut off, so it
/// holds nothing of the helper for long.
constexpr std::chrono::milliseconds requestLimit = 10s;

/// Far more than the application or the watchdog opens at once.
constexpr std::ptrdiff_t connectionsPerProcess = 16;
constexpr std::size_t mostConnections = 256;
/// Beyond the limit, for the application and the watchdog once their executables have been read.
constexpr std::size_t reservedConnections = 32;

/// The application and the watchdog, the versions a reinstall leaves behind, and room for peers that are refused.
constexpr std::size_t executablesKept = 16;

QString undecodableMessage()
{
    return u"The helper received a request it could not decode."_s;
}

/// A process in a namespace of its own may name another of that namespace as the writer of what it sends.
bool sharesProcessNamespace(int pid)
{
    struct stat own { };
    struct stat theirs { };
    return ::stat("/proc/self/ns/pid", &own) == 0
        && ::stat(QFile::encodeName(u"/proc/%1/ns/pid"_s.arg(pid)).constData(), &theirs) == 0
        && own.st_dev == theirs.st_dev && own.st_ino == theirs.st_ino;
}

/// Well below the descriptors that the helper may open (its unit sets them), which each connection takes one of.
std::size_t connectionLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return mostConnections;
    return std::clamp<std::size_t>(limit.rlim_cur / 4, 1, mostConnections);
}

} // namespace

struct HelperDaemon::Connection {
    Connection(PeerSocket *socket, PeerCheck::Process peer) : socket(socket), peer(peer) { }

    PeerSocket *socket;
    /// The process that connected, as the kernel named it and as it ran when it was accepted.
    PeerCheck::Process peer;
    HelperFrame::Reader reader;
    /// Runs while the helper waits for a request.
    QTimer requestTime;
    /// From a whole request to the last byte of its reply: the next waits, so that requests are served in order.
    bool busy = false;
};

HelperDaemon::HelperDaemon(platform::HelperHost &host, PeerRequirement requirement)
    : m_host(host)
    , m_requirement(std::move(requirement))
    , m_operations(std::make_unique<Operations>(
          host, HelperService::systemPath(host.systemRoot(), HelperService::stateDirectoryPath)))
    , m_hashes(m_requirement, executablesKept)
    , m_peerCheck(m_requirement, m_hashes)
{
    m_queries.setMaxThreadCount(8);
    m_mutations.setMaxThreadCount(64);
    m_checks.setMaxThreadCount(4);
    m_readingChecks.setMaxThreadCount(4);
}

HelperDaemon::~HelperDaemon()
{
    m_server.close();
    m_checks.waitForDone();
    m_readingChecks.waitForDone();
    m_queries.waitForDone();
    m_mutations.waitForDone();
}

bool HelperDaemon::start()
{
    // No request may run while interrupted records are being settled, so this comes before the socket exists.
    HelperLog::write(m_operations->recoverJournalAtStartup());
    if (!listen())
        return false;
    m_connectionLimit = connectionLimit();
    connect(&m_server, &HelperListener::accepted, this,
            [this](qintptr descriptor) { accept(FileDescriptor(int(descriptor))); });
    return true;
}

bool HelperDaemon::listen()
{
    m_allowedUser = m_requirement.user.value_or(::getuid());
    // Started by the service manager for a client, the socket is already made, with its owner and mode.
    constexpr int firstPassedDescriptor = 3;
    if (qEnvironmentVariableIntValue("LISTEN_PID") == ::getpid() && qEnvironmentVariableIntValue("LISTEN_FDS") >= 1) {
        if (m_server.listen(firstPassedDescriptor))
            return passCredentials();
        HelperLog::write(u"cannot listen on the socket passed by the service manager: "_s + m_server.errorString());
        return false;
    }
    const QString path = HelperService::systemPath(m_host.systemRoot(), HelperService::socketPath);
    const QFileInfo info(path);
    if (const auto created = Files::createDirectory(info.absolutePath(), 0755); !created) {
        HelperLog::write(u"cannot create "_s + info.absolutePath() + u": "_s + created.error().description());
        return false;
    }
    // A socket's address holds 107 bytes, and a folder's path alone can be longer; the folder's descriptor is short.
    m_socketFolder = FileDescriptor::open(info.absolutePath(), O_PATH | O_DIRECTORY);
    const QString shortPath = u"/proc/self/fd/%1/%2"_s.arg(m_socketFolder.get()).arg(info.fileName());
    QLocalServer::removeServer(shortPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(shortPath)) {
        HelperLog::write(u"cannot listen on "_s + path + u": "_s + m_server.errorString());
        return false;
    }
    // Only the user who installed the helper may open the socket; the peer check is a second line behind that.
    if (m_requirement.user && ::geteuid() == 0)
        (void)!::chown(QFile::encodeName(path).constData(), *m_requirement.user, gid_t(-1));
    ::chmod(QFile::encodeName(path).constData(), 0600);
    return passCredentials();
}

bool HelperDaemon::passCredentials()
{
    // Set before any connection is accepted, so that every accepted one has it from its first byte.
    if (PeerSocket::passCredentials(int(m_server.socketDescriptor())))
        return true;
    HelperLog::write(u"cannot ask the kernel to name the writers on the socket"_s);
    return false;
}

std::optional<QString> HelperDaemon::refusal(int descriptor, int &pid, std::optional<PeerCheck::Process> &process)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return u"its credentials cannot be read"_s;
    pid = peer.pid;
    if (peer.uid != m_allowedUser)
        return u"user %1 is not the user who installed the helper"_s.arg(peer.uid);
    if (!sharesProcessNamespace(peer.pid))
        return u"it runs in another process namespace than the helper"_s;
    // Taken at once, while it most likely still runs what it connected with; each request is held against it.
    process = PeerCheck::Process::of(peer.pid);
    if (!process)
        return u"it has ended"_s;
    // A client waits for the greeting, which follows the note: what came before may have been written by a program
    // that the process ran before an exec that the note missed.
    char first = 0;
    if (::recv(descriptor, &first, 1, MSG_PEEK | MSG_DONTWAIT) > 0)
        return u"it wrote before it was greeted"_s;
    // Every request would be held against this file, so one known to be neither of the two is never served.
    if (const auto pinned = m_hashes.isPinned(process->executable); pinned && !*pinned)
        return u"its executable is neither the application nor the watchdog"_s;
    return std::nullopt;
}

std::optional<QString> HelperDaemon::makeRoom(const PeerCheck::Process &peer)
{
    const auto ofPeer = [&](const Connection &connection) {
        return connection.peer.pid == peer.pid && connection.peer.start == peer.start;
    };
    if (std::ranges::count_if(m_connections, [&](const Connection *connection) { return ofPeer(*connection); })
            >= connectionsPerProcess
        && !closeLongestWaiting(ofPeer))
        return u"it holds %1 connections, as many as the helper takes from one process"_s.arg(connectionsPerProcess);
    if (m_connections.size() < m_connectionLimit || closeLongestWaiting([](const Connection &) { return true; }))
        return std::nullopt;
    if (m_hashes.isPinned(peer.executable).value_or(false)
        && m_connections.size() < m_connectionLimit + reservedConnections)
        return std::nullopt;
    return u"the helper holds %1 connections, as many as it takes"_s.arg(m_connections.size());
}

bool HelperDaemon::closeLongestWaiting(const std::function<bool(const Connection &)> &among)
{
    // A client writes its request as soon as it is greeted, so the one that has waited longest is the idlest. Taken
    // from a copy: looking at what has come may close a connection.
    for (Connection *connection : std::vector(m_connections)) {
        if (connection->busy || !among(*connection) || m_hashes.isPinned(connection->peer.executable).value_or(false))
            continue;
        // Its request may have come while others were accepted.
        receive(*connection);
        if (std::ranges::find(m_connections, connection) == m_connections.end())
            return true;
        if (connection->busy)
            continue;
        HelperLog::write(
            u"closing a connection of pid %1 that waits for a request, to make room"_s.arg(connection->peer.pid));
        std::erase(m_connections, connection);
        connection->socket->abort();
        return true;
    }
    return false;
}

void HelperDaemon::accept(FileDescriptor descriptor)
{
    int pid = 0;
    std::optional<PeerCheck::Process> peer;
    auto refused = refusal(descriptor.get(), pid, peer);
    if (!refused)
        refused = makeRoom(*peer);
    if (refused) {
        HelperLog::write(u"refused connection from pid %1: "_s.arg(pid) + *refused);
        return;
    }
    HelperLog::write(u"accepted connection from pid %1"_s.arg(pid));
    // Also set on the listening socket, which the accepted one inherits it from; this makes sure.
    PeerSocket::passCredentials(descriptor.get());

    auto *socket = new PeerSocket(std::move(descriptor));
    auto *connection = new Connection(socket, *peer);
    m_connections.push_back(connection);
    connection->requestTime.setSingleShot(true);
    connection->requestTime.setInterval(requestLimit);
    connect(&connection->requestTime, &QTimer::timeout, socket, [socket] {
        HelperLog::write(u"closing a connection that sent no whole request in time"_s);
        socket->abort();
    });
    connect(socket, &PeerSocket::readyRead, this, [this, connection] { receive(*connection); });
    connect(socket, &PeerSocket::sent, this, [this, connection] {
        // The greeting, too, is sent before any request.
        if (connection->busy)
            awaitRequest(*connection);
    });
    connect(socket, &PeerSocket::interrupted, this, [] { HelperLog::write(u"connection interrupted"_s); });
    connect(socket, &PeerSocket::closed, this, [this, socket, connection] {
        HelperLog::write(u"connection invalidated"_s);
        std::erase(m_connections, connection);
        socket->deleteLater();
    });
    connect(socket, &QObject::destroyed, this, [connection] { delete connection; });
    socket->write(HelperFrame::greeting());
    awaitRequest(*connection);
}

void HelperDaemon::awaitRequest(Connection &connection)
{
    connection.busy = false;
    // Counted from when the helper begins to wait, so a client cannot hold on by trickling bytes, nor by sending none.
    connection.requestTime.start();
    // The next request may have come with the last.
    receive(connection);
}

void HelperDaemon::receive(Connection &connection)
{
    for (PeerSocket::Part &part : connection.socket->read(connection.reader.room())) {
        if (const auto refused = PeerCheck::refusalOfWriter(part.writer, connection.peer)) {
            HelperLog::write(u"refused connection from pid %1: "_s.arg(connection.peer.pid) + *refused);
            connection.socket->abort();
            return;
        }
        connection.reader.append(part.bytes);
    }
    QByteArray payload;
    const auto state = connection.busy ? HelperFrame::Reader::State::needMore : connection.reader.next(payload);
    if (state == HelperFrame::Reader::State::oversized) {
        HelperLog::write(u"closing a connection that sent an oversized frame"_s);
        connection.socket->abort();
        return;
    }
    if (state == HelperFrame::Reader::State::frame) {
        connection.busy = true;
        connection.requestTime.stop();
        const bool kept = m_hashes.isPinned(connection.peer.executable).has_value();
        check(connection, std::move(payload),
              kept ? ExecutableHashes::Reading::keptOnly : ExecutableHashes::Reading::allowed);
    }
    // Beyond a frame, what the peer sends waits in the kernel, which then stops it. Below that the connection is
    // read, also while a request is busy, so that a peer that leaves is noticed.
    connection.socket->setReading(connection.reader.room() > 0);
}

void HelperDaemon::check(Connection &connection, QByteArray payload, ExecutableHashes::Reading reading)
{
    // Looked at only on this thread, where the socket may be deleted.
    auto socket = std::make_shared<QPointer<PeerSocket>>(connection.socket);
    const PeerCheck::Process peer = connection.peer;
    QThreadPool &threads = reading == ExecutableHashes::Reading::keptOnly ? m_checks : m_readingChecks;
    threads.start([this, socket, peer, reading, payload = std::move(payload), &connection] {
        const PeerCheck::Verdict verdict = m_peerCheck.check(peer, reading);
        QMetaObject::invokeMethod(
            this,
            [this, socket, verdict, pid = peer.pid, payload, &connection] {
                // The connection lives as long as its socket.
                if (!*socket)
                    return;
                if (verdict.unread) {
                    check(connection, payload, ExecutableHashes::Reading::allowed);
                    return;
                }
                if (verdict.refusal) {
                    HelperLog::write(u"refused connection from pid %1: "_s.arg(pid) + *verdict.refusal);
                    (*socket)->abort();
                    return;
                }
                serve(connection, payload);
            },
            Qt::QueuedConnection);
    });
}

void HelperDaemon::serve(Connection &connection, const QByteArray &payload)
{
    if (const auto request = HelperRequest::decode(payload))
        dispatch(connection, *request);
    else
        connection.socket->write(
            HelperFrame::encode(HelperReply::failure(QUuid::createUuid(), undecodableMessage()).encode()));
}

void HelperDaemon::dispatch(Connection &connection, const HelperRequest &request)
{
    QPointer<PeerSocket> socket = connection.socket;
    QThreadPool &pool = HelperOperations::isMutation(request.operation) ? m_mutations : m_queries;
    pool.start([this, socket, request] {
        const QByteArray frame = HelperFrame::encode(m_operations->perform(request).encode());
        // A client that has gone away is no error: its reply is dropped.
        QMetaObject::invokeMethod(
            this,
            [socket, frame] {
                if (socket)
                    socket->write(frame);
            },
            Qt::QueuedConnection);
    });
}

} // namespace orlune::helper
