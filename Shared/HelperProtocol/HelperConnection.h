#pragma once

#include "Shared/Foundation/FileDescriptor.h"
#include "Shared/Foundation/Result.h"
#include "Shared/Foundation/Time.h"
#include "Shared/HelperProtocol/HelperFrame.h"
#include "Shared/HelperProtocol/HelperMessages.h"

#include <QCoroTask>

namespace orlune {

/// A client's connection to the helper's socket. Any thread may use one at a time.
class HelperConnection {
public:
    /// Fails when nothing listens there or the helper does not accept and greet the connection within the time.
    static Result<HelperConnection> open(const QString &socketPath, Seconds timeout);

    /// Sends one request and waits for one reply. A helper that refuses the peer closes the connection unanswered.
    Result<HelperReply> perform(const HelperRequest &request, Seconds timeout);

    /// Sends raw bytes, frame header and all, for a caller that speaks the frame format itself.
    bool sendRaw(QByteArrayView bytes, Seconds timeout);
    /// The next reply, or a failure once the time is up or the helper has closed the connection.
    Result<HelperReply> receive(Seconds timeout);

    /// Opens a connection, performs one request, and closes it again, without blocking the calling thread.
    static QCoro::Task<Result<HelperReply>> performAsync(QString socketPath, HelperRequest request, Seconds timeout);

private:
    explicit HelperConnection(FileDescriptor socket) : m_socket(std::move(socket)) { }

    /// The next frame's payload, or a failure once the time is up or the helper has closed the connection.
    Result<QByteArray> receiveFrame(Seconds timeout);

    FileDescriptor m_socket;
    HelperFrame::Reader m_reader;
};

} // namespace orlune
