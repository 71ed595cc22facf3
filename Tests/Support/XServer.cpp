#include "Tests/Support/XServer.h"

#include "Tests/Support/Testing.h"

#include <csignal>

using namespace Qt::StringLiterals;

namespace orlune::test {

XServer::XServer(QSize screen)
    // Without -noreset the server starts over each time its last client leaves, and refuses the connections that
    // come meanwhile: a test that opens a display right after closing one would find no server.
    : m_server(u"Xvfb"_s,
               // -audit logs each connection, with the process that made it.
               {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s, u"-audit"_s, u"2"_s, u"-screen"_s,
                u"0"_s, QString::number(screen.width()) + u'x' + QString::number(screen.height()) + u"x24"_s})
{
    // The server writes its display number once it accepts connections.
    if (eventually([&] { return m_server.output().contains(u'\n'); }, 20s))
        m_display = u':' + m_server.output().trimmed();
}

int XServer::connectionsFrom(qint64 pid)
{
    const QString mark = u"pid="_s + QString::number(pid) + u' ';
    const QStringList lines = errors().split(u'\n');
    return int(std::ranges::count_if(
        lines, [&](const QString &line) { return line.contains(u"connected from"_s) && line.contains(mark); }));
}

void XServer::kill() const
{
    m_server.sendSignal(SIGKILL);
}

} // namespace orlune::test
