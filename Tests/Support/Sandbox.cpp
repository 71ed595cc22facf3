#include "Tests/Support/Sandbox.h"

#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/SupportPaths.h"
#include "Shared/Foundation/BackgroundThreads.h"
#include "Tests/Support/Testing.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThreadPool>

#include <csignal>
#include <iostream>

namespace orlune::test {

namespace {

constexpr auto nowhere = "/nonexistent/orlune-tests";

QString &keptPicturesFolder()
{
    static QString folder;
    return folder;
}

class TemporaryHomes : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        m_home.emplace();
        qputenv("HOME", QFile::encodeName(m_home->path()));
        SupportPaths::baseDirectory();
    }

    void OnTestEnd(const ::testing::TestInfo &test) override
    {
        BackgroundThreads::pool().waitForDone();
        const QStringList log = logMessages();
        if (test.result()->Failed() && !log.isEmpty())
            std::cout << "The log's last lines:\n  " << log.mid(log.size() - 40).join(u"\n  ").toStdString() << '\n';
        qputenv("HOME", nowhere);
        m_home.reset();
    }

    std::optional<QTemporaryDir> m_home;
};

void forgetTheUsersSession()
{
    for (const QString &name : QProcessEnvironment::systemEnvironment().keys()) {
        if (name.startsWith(u"XDG_") || name.startsWith(u"ORLUNE_") || name.startsWith(u"QT_"))
            qunsetenv(qPrintable(name));
    }
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "CLAUDE_CONFIG_DIR"})
        qunsetenv(name);
    qputenv("HOME", nowhere);
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path="_ba + nowhere);
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path="_ba + nowhere);
    qputenv("PULSE_SERVER", "unix:"_ba + nowhere);
}

} // namespace

void prepareTests(int &argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    keptPicturesFolder() = qEnvironmentVariable("ORLUNE_RENDER_DIR");
    forgetTheUsersSession();
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TemporaryHomes);
}

QString picturesFolder()
{
    return keptPicturesFolder();
}

} // namespace orlune::test
