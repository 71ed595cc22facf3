#include "Shared/HelperProtocol/HelperConnection.h"

#include "Shared/Foundation/BackgroundThreads.h"
#include "Shared/HelperProtocol/HelperFrame.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orlune {

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<qint64>(left, 0, std::numeric_limits<int>::max()));
}

bool waitFor(int socket, short events, Clock::time_point deadline)
{
    pollfd entry{socket, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, millisecondsUntil(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

Clock::time_point deadlineAfter(Seconds timeout)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
}

} // namespace

Result<HelperConnection> HelperConnection::open(const QString &socketPath, Seconds timeout)
{
    const auto deadline = deadlineAfter(timeout);
    // A socket's address holds 107 bytes, and a folder's path alone can be longer; the folder's descriptor is short.
    const QFileInfo info(socketPath);
    const auto folder = FileDescriptor::open(info.absolutePath(), O_PATH | O_DIRECTORY);
    if (!folder)
        return Failure{u"The helper's socket folder cannot be opened: "_s + QString::fromLocal8Bit(strerror(errno))};
    const QByteArray address = u"/proc/self/fd/%1/%2"_s.arg(folder.get()).arg(info.fileName()).toLocal8Bit();

    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un peer{};
    peer.sun_family = AF_UNIX;
    if (!socket || address.size() >= qsizetype(sizeof peer.sun_path))
        return Failure{u"No socket could be made for the helper."_s};
    qstrncpy(peer.sun_path, address.constData(), sizeof peer.sun_path);

    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&peer), sizeof peer) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN)
            return Failure{u"The helper does not listen: "_s + QString::fromLocal8Bit(strerror(errno))};
        int error = 0;
        socklen_t length = sizeof error;
        if (!waitFor(socket.get(), POLLOUT, deadline)
            || ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return Failure{u"The helper did not accept the connection."_s};
    }
    HelperConnection connection(std::move(socket));
    const auto greeting = connection.receiveFrame(Seconds(std::max<Clock::duration>(deadline - Clock::now(), {})));
    // A helper that refuses the peer closes the connection before it greets it.
    if (!greeting)
        return greeting.error();
    if (!greeting->isEmpty())
        return Failure{u"The helper's greeting was not one."_s};
    return connection;
}

bool HelperConnection::sendRaw(QByteArrayView bytes, Seconds timeout)
{
    const auto deadline = deadlineAfter(timeout);
    while (!bytes.isEmpty()) {
        const ssize_t written = ::send(m_socket.get(), bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (written > 0)
            bytes = bytes.sliced(written);
        else if ((written < 0 && errno != EAGAIN && errno != EINTR) || !waitFor(m_socket.get(), POLLOUT, deadline))
            return false;
    }
    return true;
}

Result<QByteArray> HelperConnection::receiveFrame(Seconds timeout)
{
    const auto deadline = deadlineAfter(timeout);
    for (;;) {
        QByteArray payload;
        switch (m_reader.next(payload)) {
        case HelperFrame::Reader::State::oversized:
            return Failure{u"The helper sent a reply larger than any it may send."_s};
        case HelperFrame::Reader::State::frame:
            return payload;
        case HelperFrame::Reader::State::needMore:
            break;
        }
        if (!waitFor(m_socket.get(), POLLIN, deadline))
            return Failure{u"The helper did not reply in time."_s};
        char buffer[4096];
        const ssize_t count = ::recv(m_socket.get(), buffer, sizeof buffer, 0);
        if (count == 0)
            return Failure{u"The helper closed the connection without a reply."_s};
        if (count < 0 && errno != EAGAIN && errno != EINTR)
            return Failure{u"The connection to the helper broke: "_s + QString::fromLocal8Bit(strerror(errno))};
        if (count > 0)
            m_reader.append(QByteArray(buffer, count));
    }
}

Result<HelperReply> HelperConnection::receive(Seconds timeout)
{
    const auto payload = receiveFrame(timeout);
    if (!payload)
        return payload.error();
    if (const auto reply = HelperReply::decode(*payload))
        return *reply;
    return Failure{u"The helper's reply could not be decoded."_s};
}

Result<HelperReply> HelperConnection::perform(const HelperRequest &request, Seconds timeout)
{
    const auto deadline = deadlineAfter(timeout);
    if (!sendRaw(HelperFrame::encode(request.encode()), timeout))
        return Failure{u"The request could not be sent to the helper."_s};
    return receive(Seconds(std::max<Clock::duration>(deadline - Clock::now(), {})));
}

QCoro::Task<Result<HelperReply>> HelperConnection::performAsync(QString socketPath, HelperRequest request,
                                                                Seconds timeout)
{
    // The blocking form already keeps to the time limit, so a worker thread waits for it instead of the caller's.
    // Started outside the co_await: GCC 12 destroys what a co_await expression captures twice.
    QFuture<Result<HelperReply>> performing =
        QtConcurrent::run(&BackgroundThreads::pool(), [socketPath, request, timeout]() -> Result<HelperReply> {
            auto connection = open(socketPath, timeout);
            if (!connection)
                return connection.error();
            return connection->perform(request, timeout);
        });
    co_return co_await performing;
}

} // namespace orlune
