#include "Platform/Linux/Processes/LinuxProcessList.h"
#include "Platform/Linux/Session/LinuxApplications.h"
#include "Platform/Linux/Session/LinuxProcesses.h"
#include "Platform/Linux/Session/LinuxShortcuts.h"
#include "Platform/Processes/KernelStartTimes.h"
#include "Platform/Processes/ProcStat.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"
#include "Tests/Support/XServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>
#include <xcb/xcb.h>

namespace orlune::test {

TEST(LinuxProcesses, ProcessesAndTheirParentsComeFromProc)
{
    platform::LinuxProcessList list;
    EXPECT_EQ(list.parentOf(int(::getpid())), int(::getppid()));
    EXPECT_EQ(list.parentOf(0), std::nullopt);
    const QList<platform::ListedProcess> processes = list.processes().value_or(QList<platform::ListedProcess>());
    EXPECT_TRUE(std::any_of(processes.begin(), processes.end(), [](const auto &process) {
        return process.pid == ::getpid()
            && QFileInfo(process.command).fileName() == QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    }));
    EXPECT_TRUE(platform::LinuxNetworkCounters().totalBytes().has_value());
}

TEST(LinuxProcesses, TheKernelsRecordOfAProcessIsReadPastANameThatHoldsAnything)
{
    const QByteArray tail = " 1 0 0 0 0 0 0 0 0 0 7 5 0 0 20 0 1 0 90000 0 0\n";
    const std::optional<platform::ProcStat> odd = platform::ProcStat::parse("12 (a) (b c)) S" + tail);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->name, u"a) (b c)"_s);
    EXPECT_EQ(odd->state, 'S');
    EXPECT_EQ(odd->parentPid, 1);
    EXPECT_EQ(odd->cpuTicks, 12u);
    EXPECT_EQ(odd->startTicks, 90000u);
    for (const QByteArray &broken : {QByteArray(), QByteArray("12 (name S 1 0"), QByteArray("12 (name) S 1 0 0")})
        EXPECT_FALSE(platform::ProcStat::parse(broken)) << broken.toStdString();

    EXPECT_TRUE(platform::KernelStartTimes().startTime(int(::getpid())));
    EXPECT_FALSE(platform::KernelStartTimes().startTime(0));
}

TEST(LinuxProcesses, ApplicationsAreKnownByTheEntriesThatStartThem)
{
    const QString folder = homePath(u"share/applications"_s);
    writeFile(folder + u"/org.example.Editor.desktop"_s,
              "[Desktop Entry]\nName=Editor\nExec=env LANG=C /opt/editor/bin/editor --new-window, %F\n"
              "[Desktop Action New]\nExec=other\n");
    writeFile(folder + u"/kde/terminal.desktop"_s, "[Desktop Entry]\nExec=\"/usr/bin/term\" -e\n");
    writeFile(folder + u"/broken.desktop"_s, "[Desktop Entry]\nName=Nothing to run\n");

    EXPECT_EQ(platform::LinuxApplications::entriesByProgram({folder}),
              (QHash<QString, QString>{{u"editor"_s, u"org.example.Editor"_s}, {u"term"_s, u"kde-terminal"_s}}));
    EXPECT_EQ(platform::LinuxApplications(std::make_shared<platform::LinuxProcessList>()).frontmost(), std::nullopt)
        << "no display to ask";

    // Those to choose from start a program, have a name and are shown; the user's own entry of an id comes first.
    const QString own = homePath(u"own/applications"_s);
    writeFile(own + u"/kde/terminal.desktop"_s, "[Desktop Entry]\nName=My Terminal\nExec=term\n");
    writeFile(own + u"/hidden.desktop"_s, "[Desktop Entry]\nName=Helper\nExec=helper\nNoDisplay=true\n");
    writeFile(folder + u"/kde/terminal.desktop"_s, "[Desktop Entry]\nName=Terminal\nExec=\"/usr/bin/term\" -e\n");
    QList<platform::Applications::Installed> installed = platform::LinuxApplications::installedIn({own, folder});
    std::ranges::sort(installed, {}, &platform::Applications::Installed::bundleId);
    EXPECT_EQ(installed,
              (QList<platform::Applications::Installed>{{u"kde-terminal"_s, u"My Terminal"_s},
                                                        {u"org.example.Editor"_s, u"Editor"_s}}));
}

TEST(LinuxProcesses, AShortcutIsAnExecutableInTheShortcutsFolderByItsPlainName)
{
    const QString marker = homePath(u"ran"_s);
    writeFile(platform::LinuxShortcuts::folder() + u"/Lid Closed"_s, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n",
              0755);
    writeFile(platform::LinuxShortcuts::folder() + u"/Not executable"_s, "#!/bin/sh\n", 0644);
    writeFile(homePath(u"outside"_s), "#!/bin/sh\n", 0755);

    platform::LinuxShortcuts shortcuts;
    EXPECT_TRUE(shortcuts.run(u"Lid Closed"_s));
    EXPECT_TRUE(eventually([&] { return QFile::exists(marker); }));
    for (const QString &name : {u"Not executable"_s, u"Missing"_s, u"../../../../outside"_s, u".hidden"_s})
        EXPECT_FALSE(shortcuts.run(name)) << name;
    // The ones to pick from are those it runs.
    writeFile(platform::LinuxShortcuts::folder() + u"/.hidden"_s, "#!/bin/sh\n", 0755);
    EXPECT_EQ(shortcuts.names(), QStringList{u"Lid Closed"_s});
    QDir(platform::LinuxShortcuts::folder()).removeRecursively();
    EXPECT_EQ(shortcuts.names(), std::nullopt);
}

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(strlen(name)), name), nullptr);
    const xcb_atom_t found = reply->atom;
    free(reply);
    return found;
}

} // namespace

TEST(LinuxProcesses, TheFrontmostApplicationOwnsTheActiveWindow)
{
    XServer server;
    ASSERT_FALSE(server.display().isEmpty()) << server.errors();
    qputenv("DISPLAY", server.display().toUtf8());
    qputenv("XDG_DATA_DIRS", QFile::encodeName(homePath(u"nothing"_s)));
    writeFile(homePath(u".local/share/applications/org.example.Tests.desktop"_s),
              "[Desktop Entry]\nExec=" + QFile::encodeName(QCoreApplication::applicationFilePath()) + " --all\n");

    platform::LinuxApplications applications(std::make_shared<platform::LinuxProcessList>());
    EXPECT_EQ(applications.frontmost(), std::nullopt) << "no window is active yet";

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const quint32 pid = quint32(::getpid());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
                        32, 1, &pid);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, atom(connection, "_NET_ACTIVE_WINDOW"),
                        XCB_ATOM_WINDOW, 32, 1, &window);
    xcb_flush(connection);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    EXPECT_EQ(applications.frontmost(), (platform::Applications::Running{int(pid), u"org.example.Tests"_s}));
    xcb_disconnect(connection);
}

} // namespace orlune::test
