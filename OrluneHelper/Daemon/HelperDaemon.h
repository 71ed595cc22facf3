#pragma once

#include "OrluneHelper/Daemon/ExecutableHashes.h"
#include "OrluneHelper/Daemon/HelperListener.h"
#include "OrluneHelper/Daemon/PeerCheck.h"
#include "OrluneHelper/Daemon/PeerPolicy.h"
#include "OrluneHelper/Daemon/PeerSocket.h"
#include "OrluneHelper/Operations/Operations.h"
#include "Shared/Foundation/FileDescriptor.h"

#include <QThreadPool>

#include <functional>
#include <memory>
#include <vector>

namespace orlune::helper {

/// The helper's listener: a socket that only the installing user can open, a peer check of every part written and
/// of every request, and the requests run beside each other, each answered on its own connection. What a peer can
/// make it hold is bounded: one frame a connection, a time for each request, and a number of connections.
class HelperDaemon : public QObject {
    Q_OBJECT
public:
    HelperDaemon(platform::HelperHost &host, PeerRequirement requirement);
    ~HelperDaemon() override;

    /// Settles the journal and starts listening. Gives false, after logging why, when the socket cannot be made.
    bool start();

    Operations &operations() { return *m_operations; }

private:
    struct Connection;

    bool listen();
    bool passCredentials();
    void accept(FileDescriptor descriptor);
    /// Why the peer is refused before any check of what it runs, or nothing; gives the process that connected.
    std::optional<QString> refusal(int descriptor, int &pid, std::optional<PeerCheck::Process> &process);
    /// Why the process may not have another connection, once one that waits has been closed to make room if need be.
    std::optional<QString> makeRoom(const PeerCheck::Process &peer);
    /// Closes the connection that has waited longest for a request among those chosen, other than the application's
    /// and the watchdog's; false when none waits.
    bool closeLongestWaiting(const std::function<bool(const Connection &)> &among);
    /// Takes the next request, within the time a client has for it.
    void awaitRequest(Connection &connection);
    void receive(Connection &connection);
    /// Checks the peer off this thread, then serves the request or closes the connection.
    void check(Connection &connection, QByteArray payload, ExecutableHashes::Reading reading);
    void serve(Connection &connection, const QByteArray &payload);
    void dispatch(Connection &connection, const HelperRequest &request);

    platform::HelperHost &m_host;
    PeerRequirement m_requirement;
    std::unique_ptr<Operations> m_operations;
    HelperListener m_server;
    FileDescriptor m_socketFolder;
    unsigned m_allowedUser = 0;
    /// In the order they were accepted.
    std::vector<Connection *> m_connections;
    std::size_t m_connectionLimit = 0;
    /// Queries have threads of their own, so that however many mutations wait for their turn, queries are answered.
    QThreadPool m_queries;
    QThreadPool m_mutations;
    /// Reading a large executable takes a while, so the thread that reads and answers requests never does it, and
    /// the checks against hashes already kept, such as the application's, never wait behind it.
    QThreadPool m_checks;
    QThreadPool m_readingChecks;
    ExecutableHashes m_hashes;
    PeerCheck m_peerCheck;
};

} // namespace orlune::helper
