#include "Orlune/App/SingleInstance.h"

#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/Time.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace orlune {

namespace {

/// Longer than an orderly quit can take, so a launch during one becomes the next instance.
constexpr auto patience = 15s;
constexpr qint64 maxMessageBytes = qint64(1024) * 1024;

/// Plain sockets, because the hand-over comes before any of Qt's set-up, which it is much quicker without.
FileDescriptor connectTo(const QString &path)
{
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const timeval timeout{.tv_sec = patience.count(), .tv_usec = 0};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);

    sockaddr_un address{.sun_family = AF_UNIX};
    qstrncpy(address.sun_path, path.toLatin1().constData(), sizeof address.sun_path);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return {};
    return socket;
}

} // namespace

SingleInstance::SingleInstance(const QString &supportDirectory)
    : m_directory(FileDescriptor::open(supportDirectory, O_RDONLY | O_DIRECTORY))
{
}

SingleInstance::Role SingleInstance::claim(const QStringList &urls)
{
    // The lock dies with its holder. The holder may not be listening yet, or not any more.
    const QDeadlineTimer deadline(patience);
    while (::flock(m_directory.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        if (handOver(urls))
            return Role::handedOver;
        if (deadline.hasExpired())
            return Role::unanswered;
        std::this_thread::sleep_for(20ms);
    }
    return Role::first;
}

bool SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            peer->setReadBufferSize(maxMessageBytes);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] { receive(*peer); });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketPath());
    return m_server->listen(socketPath());
}

void SingleInstance::stopListening()
{
    m_server.reset();
}

QString SingleInstance::socketPath() const
{
    // A socket's path holds 107 bytes, and the support directory's alone can be longer.
    return u"/proc/self/fd/%1/instance.socket"_s.arg(m_directory.get());
}

bool SingleInstance::handOver(const QStringList &urls) const
{
    const QByteArray message = Json::compact({{u"urls"_s, QJsonArray::fromStringList(urls)}}) + '\n';
    const FileDescriptor socket = connectTo(socketPath());
    char acknowledgement = 0;
    return socket && socket.writeAll(message) && ::read(socket.get(), &acknowledgement, 1) == 1;
}

void SingleInstance::receive(QLocalSocket &peer)
{
    if (!peer.canReadLine())
        return;
    const QJsonObject message = Json::parseObject(peer.readLine()).value_or(QJsonObject());
    if (const auto urls = Json::strings(message[u"urls"])) {
        emit launchedAgain(*urls);
        peer.write("\n");
    }
    peer.disconnectFromServer();
}

} // namespace orlune
