#include "OrluneHelper/Daemon/PeerSocket.h"

#include <QTimer>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace orlune::helper {

PeerSocket::PeerSocket(FileDescriptor descriptor)
    : m_descriptor(std::move(descriptor))
    , m_readable(m_descriptor.get(), QSocketNotifier::Read)
    , m_writable(m_descriptor.get(), QSocketNotifier::Write)
{
    m_writable.setEnabled(false);
    connect(&m_readable, &QSocketNotifier::activated, this, &PeerSocket::readyRead);
    connect(&m_writable, &QSocketNotifier::activated, this, &PeerSocket::flush);
}

bool PeerSocket::passCredentials(int descriptor)
{
    const int on = 1;
    return ::setsockopt(descriptor, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0;
}

std::vector<PeerSocket::Part> PeerSocket::read(qsizetype most)
{
    std::vector<Part> parts;
    std::array<char, 16384> buffer{};
    for (qsizetype left = most; !m_ended && left > 0;) {
        iovec data{buffer.data(), std::min(buffer.size(), size_t(left))};
        alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(ucred))> control{};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        const ssize_t count = ::recvmsg(m_descriptor.get(), &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            break;
        if (count <= 0) {
            if (count < 0)
                emit interrupted();
            // Said once the parts before it have been taken.
            m_ended = true;
            m_readable.setEnabled(false);
            QTimer::singleShot(0, this, &PeerSocket::closed);
            break;
        }
        left -= count;
        Part part{QByteArray(buffer.data(), count), std::nullopt};
        for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS
                && header->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
                ucred credentials{};
                std::memcpy(&credentials, CMSG_DATA(header), sizeof credentials);
                part.writer = credentials.pid > 0 ? std::optional(credentials.pid) : std::nullopt;
            }
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

void PeerSocket::setReading(bool reading)
{
    if (!m_ended)
        m_readable.setEnabled(reading);
}

void PeerSocket::write(const QByteArray &bytes)
{
    if (m_ended)
        return;
    m_unsent += bytes;
    flush();
}

void PeerSocket::flush()
{
    while (!m_unsent.isEmpty()) {
        const ssize_t count =
            ::send(m_descriptor.get(), m_unsent.constData(), size_t(m_unsent.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN)
            break;
        if (count < 0) {
            emit interrupted();
            abort();
            return;
        }
        m_unsent.remove(0, count);
    }
    m_writable.setEnabled(!m_unsent.isEmpty());
    if (m_unsent.isEmpty())
        emit sent();
}

void PeerSocket::abort()
{
    if (m_ended)
        return;
    m_ended = true;
    m_readable.setEnabled(false);
    m_writable.setEnabled(false);
    m_unsent.clear();
    ::shutdown(m_descriptor.get(), SHUT_RDWR);
    emit closed();
}

} // namespace orlune::helper
