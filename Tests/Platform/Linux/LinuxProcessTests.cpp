#include "Platform/Linux/LinuxApplications.h"
#include "Platform/Linux/LinuxProcesses.h"
#include "Platform/Linux/LinuxShortcuts.h"
#include "Tests/Support/Testing.h"

#include <QCoreApplication>

#include <unistd.h>

namespace orlune::test {

TEST(LinuxProcesses, ProcessesAndTheirParentsComeFromProc)
{
    const platform::LinuxProcessTable table;
    EXPECT_EQ(table.parentOf(int(::getpid())), int(::getppid()));
    EXPECT_EQ(table.parentOf(0), std::nullopt);
    const QList<platform::ProcessTable::Entry> processes = table.processes();
    EXPECT_TRUE(std::any_of(processes.begin(), processes.end(), [](const auto &process) {
        return process.pid == ::getpid() && process.command == QCoreApplication::applicationFilePath();
    }));
    EXPECT_TRUE(platform::LinuxNetworkCounters().totalBytes().has_value());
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
    EXPECT_EQ(platform::LinuxApplications().frontmost(), std::nullopt) << "no display to ask";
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
}

} // namespace orlune::test
