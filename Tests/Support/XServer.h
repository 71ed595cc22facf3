#pragma once

#include "Tests/Support/Program.h"

#include <QSize>

#include <optional>

namespace orlune::test {

/// A virtual X server of the test's own. It picks a free display itself, so that tests running side by side, or a
/// socket left behind by a server that was killed, never hand a test someone else's display.
class XServer {
public:
    explicit XServer(QSize screen = {1280, 800});

    /// ":N" once the server listens, or empty if it did not start.
    QString display() const { return m_display; }
    QString errors() { return m_server.errors(); }
    /// How many connections the process has opened to the server so far.
    int connectionsFrom(qint64 pid);
    /// Ends the server at once, as a crash would.
    void kill() const;

private:
    Program m_server;
    QString m_display;
};

} // namespace orlune::test
