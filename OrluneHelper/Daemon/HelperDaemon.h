#pragma once

#include "OrluneHelper/Daemon/ExecutableHashes.h"
#include "OrluneHelper/Daemon/HelperListener.h"
#include "OrluneHelper/Daemon/PeerCheck.h"
#include "OrluneHelper/Daemon/PeerPolicy.h"
#include "OrluneHelper/Daemon/PeerSocket.h"
#include "OrluneHelper/Operations/Operations.h"
#include "Shared/Foundation/FileDescriptor.h"

#include <QThreadPool>

#include <memory>

namespace orlune::helper {

/// The helper's listener: a socket that only the installing user can open, a peer check of every part written and
/// of every request, and the requests run beside each other, each answered on its own connection.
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
    std::optional<QString> refusal(int descriptor, int &pid, std::optional<PeerCheck::Process> &process) const;
    void receive(Connection &connection);
    /// Checks the peer off this thread, then serves the request or closes the connection.
    void check(Connection &connection, QByteArray payload);
    void serve(Connection &connection, const QByteArray &payload);
    void dispatch(Connection &connection, const HelperRequest &request);

    platform::HelperHost &m_host;
    PeerRequirement m_requirement;
    std::unique_ptr<Operations> m_operations;
    HelperListener m_server;
    FileDescriptor m_socketFolder;
    unsigned m_allowedUser = 0;
    /// Queries have threads of their own, so that however many mutations wait for their turn, queries are answered.
    QThreadPool m_queries;
    QThreadPool m_mutations;
    /// Reading a large executable takes seconds, so the thread that reads and answers requests never does it.
    QThreadPool m_checks;
    ExecutableHashes m_hashes;
    PeerCheck m_peerCheck;
};

} // namespace orlune::helper
