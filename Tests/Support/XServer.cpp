#include "Tests/Support/XServer.h"

#include "Tests/Support/Testing.h"

using namespace Qt::StringLiterals;

namespace orlune::test {

XServer::XServer(QSize screen)
    // Without -noreset the server starts over each time its last client leaves, and refuses the connections that
    // come meanwhile: a test that opens a display right after closing one would find no server.
    : m_server(u"Xvfb"_s,
               {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s, u"-screen"_s, u"0"_s,
                QString::number(screen.width()) + u'x' + QString::number(screen.height()) + u"x24"_s})
{
    // The server writes its display number once it accepts connections.
    if (eventually([&] { return m_server.output().contains(u'\n'); }, 20s))
        m_display = u':' + m_server.output().trimmed();
}

} // namespace orlune::test
