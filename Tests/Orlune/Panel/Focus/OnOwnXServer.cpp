#include "Tests/Support/Program.h"
#include "Tests/Support/Sandbox.h"
#include "Tests/Support/XServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QQuickWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *displayVariable = "ORLUNE_TEST_OWN_DISPLAY";

/// Runs this program again, with those arguments, on an X server of its own, and reports as it does.
int runOnOwnXServer(int argc, char **argv, const QStringList &arguments)
{
    const QCoreApplication application(argc, argv);
    const orlune::test::XServer server;
    if (server.display().isEmpty()) {
        std::fputs("no X server\n", stderr);
        return 1;
    }
    orlune::test::Program again(QCoreApplication::applicationFilePath(), arguments,
                                {{QString::fromLatin1(displayVariable), server.display()}});
    const int status = again.finish();
    std::fputs(again.output().toUtf8().constData(), stdout);
    std::fputs(again.errors().toUtf8().constData(), stderr);
    return status;
}

} // namespace

// The panel's focus comes and goes as the window system says, so these tests run on a real one, without a window
// manager, as under the status-item trial.
int main(int argc, char **argv)
{
    const QByteArray display = qgetenv(displayVariable);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    orlune::test::prepareTests(argc, argv);
    if (display.isEmpty())
        return runOnOwnXServer(argc, argv, arguments);
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
