#include "Orlune/App/ManualAgentInstaller.h"
#include "Orlune/HelperClient/HelperInstallScript.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/ChildProcess.h"
#include "Shared/HelperProtocol/PeerFile.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace orlune::test {

using Format = platform::ServiceManager::DefinitionFormat;

namespace {

ChildProcess::Outcome verify(const QString &unit)
{
    return ChildProcess::run({.program = u"systemd-analyze"_s,
                              .arguments = {u"verify"_s, u"--man=no"_s, unit},
                              .timeout = 60s,
                              .capturesErrors = true});
}

} // namespace

TEST(ServiceDefinitions, TheSystemdUnitsPassVerification)
{
    if (QStandardPaths::findExecutable(u"systemd-analyze"_s).isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    // A path with a blank and the characters that systemd would otherwise expand.
    const QString folder = homePath(u"Application Support/100% $HOME"_s);
    QDir().mkpath(folder);
    const QString program = folder + u"/OrluneHelper"_s;
    QFile::copy(Bundle::current().helper(), program);

    const QString helperUnit = homePath(u"orlune-helper.service"_s);
    writeFile(helperUnit, HelperInstallScript::daemonDefinition(Format::systemdUnit, program));
    const QString socketUnit = homePath(u"orlune-helper.socket"_s);
    writeFile(socketUnit, HelperInstallScript::socketDefinition(folder + u"/orlune.helper.socket"_s, 501));
    const QString agentUnit = homePath(u"orlune-agent.service"_s);
    writeFile(agentUnit, ManualAgentInstaller::definition(true, program));
    for (const QString &unit : {helperUnit, socketUnit, agentUnit}) {
        const ChildProcess::Outcome outcome = verify(unit);
        EXPECT_TRUE(outcome.succeeded()) << unit << ": " << outcome.errors.toStdString();
        EXPECT_FALSE(outcome.errors.contains(QFileInfo(unit).fileName().toUtf8())) << outcome.errors.toStdString();
    }
    EXPECT_TRUE(readFile(helperUnit).contains("ExecStart=\"" + folder.toUtf8().replace("%", "%%")))
        << readFile(helperUnit).toStdString();
    EXPECT_TRUE(readFile(helperUnit).contains("\nLimitNOFILE=1024\n")) << readFile(helperUnit).toStdString();
    EXPECT_TRUE(readFile(socketUnit).contains("\nSocketUser=501\nSocketMode=0600\n"))
        << readFile(socketUnit).toStdString();
}

TEST(ServiceDefinitions, ThePropertyListsEscapeTheirPaths)
{
    const QByteArray plist = ManualAgentInstaller::definition(false, u"/Users/a&b/<x>/OrluneWatchdog"_s);
    EXPECT_TRUE(plist.contains("<string>/Users/a&amp;b/&lt;x&gt;/OrluneWatchdog</string>")) << plist.toStdString();
    EXPECT_TRUE(plist.contains("<key>SuccessfulExit</key>\n\t\t<false/>"));
    EXPECT_TRUE(plist.contains("<integer>10</integer>"));
}

/// The install script for real, as root, with the system's own folders laid over by empty ones in a mount namespace
/// of its own, so that nothing of this machine is touched.
TEST(ServiceDefinitions, TheInstallScriptInstallsTheHelperAsRoot)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(u"unshare"_s).isEmpty())
        GTEST_SKIP() << "needs root and unshare";
    const QString staging = homePath(u"staging"_s);
    QDir().mkpath(staging);
    PeerFile peer;
    peer.app = QString(64, u'a');
    peer.user = 501;
    writeFile(staging + u"/peer"_s, peer.format());
    const QString root = u"/var/lib/orlune"_s;
    const QString unit = u"/etc/systemd/system/orlune-helper.service"_s;
    writeFile(staging + u"/definition"_s,
              HelperInstallScript::daemonDefinition(Format::systemdUnit, root + u"/OrluneHelper"_s));
    const QString helper = Bundle::current().helper();

    // The installation, then a look at what it left, both inside the namespace.
    const QStringList install =
        HelperInstallScript::installArguments(helper, staging, root, unit, Format::propertyList);
    const QString checks = u"set -e\n"
                           "mount -t tmpfs none /var/lib\n"
                           "mount -t tmpfs none /etc/systemd/system\n"
                           "/bin/sh \"$@\"\n"
                           "stat -c '%U %a %n' /var/lib/orlune/Library/PrivilegedHelperTools/OrluneHelper "
                           "/var/lib/orlune/Library/PrivilegedHelperTools/orlune.helper.peer "
                           "/etc/systemd/system/orlune-helper.service\n"
                           "ls /var/lib/orlune/Library/PrivilegedHelperTools\n"_s;
    const ChildProcess::Outcome installed =
        ChildProcess::run({.program = u"unshare"_s,
                           .arguments = QStringList{u"--mount"_s, u"--propagation"_s, u"private"_s, u"/bin/sh"_s,
                                                    u"-c"_s, checks, u"check"_s}
                               + install,
                           .timeout = 60s,
                           .capturesErrors = true});
    ASSERT_TRUE(installed.succeeded()) << installed.errors.toStdString();
    const QString output = QString::fromUtf8(installed.output);
    EXPECT_TRUE(output.contains(u"root 755 /var/lib/orlune/Library/PrivilegedHelperTools/OrluneHelper"_s)) << output;
    EXPECT_TRUE(output.contains(u"root 644 /var/lib/orlune/Library/PrivilegedHelperTools/orlune.helper.peer"_s));
    EXPECT_TRUE(output.contains(u"root 644 /etc/systemd/system/orlune-helper.service"_s));
    EXPECT_FALSE(output.contains(u".new"_s)) << output;
}

/// With systemd, the socket is installed and started, and starts the helper; a stand-in systemctl says what was asked.
TEST(ServiceDefinitions, WithSystemdTheSocketStartsTheHelperAndRemovalTakesBoth)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(u"unshare"_s).isEmpty())
        GTEST_SKIP() << "needs root and unshare";
    const QString staging = homePath(u"staging"_s);
    const QString bin = homePath(u"bin"_s);
    writeFile(bin + u"/systemctl"_s, "#!/bin/sh\necho \"systemctl $*\"\n", 0755);
    writeFile(staging + u"/peer"_s, "app=" + QByteArray(64, 'a') + "\nuser=501\n");
    writeFile(staging + u"/definition"_s, "service");
    writeFile(staging + u"/socket"_s, "socket");
    const QString root = u"/var/lib/orlune"_s;
    const QString unit = u"/etc/systemd/system/orlune-helper.service"_s;
    const QStringList install =
        HelperInstallScript::installArguments(Bundle::current().helper(), staging, root, unit, Format::systemdUnit);
    const QStringList uninstall = HelperInstallScript::uninstallArguments(root, unit, Format::systemdUnit, true);
    const QString checks = u"set -e\n"
                           "mount -t tmpfs none /var/lib\n"
                           "mount -t tmpfs none /etc/systemd/system\n"
                           "export PATH=\"$0:$PATH\"\n"
                           "/bin/sh \"$@\"\n"
                           "cat /etc/systemd/system/orlune-helper.socket; echo\n"
                           "set -- \"$1\" \"$2\" \"$3\" uninstall \"$7\" \"$8\" systemd yes\n"
                           "/bin/sh \"$@\"\n"
                           "ls /etc/systemd/system\n"_s;
    const ChildProcess::Outcome ran = ChildProcess::run(
        {.program = u"unshare"_s,
         .arguments =
             QStringList{u"--mount"_s, u"--propagation"_s, u"private"_s, u"/bin/sh"_s, u"-c"_s, checks, bin} + install,
         .timeout = 60s,
         .capturesErrors = true});
    ASSERT_TRUE(ran.succeeded()) << ran.errors.toStdString();
    EXPECT_EQ(QString::fromUtf8(ran.output),
              u"systemctl daemon-reload\n"
              "systemctl disable orlune-helper.service\n"
              "systemctl stop orlune-helper.service\n"
              "systemctl enable orlune-helper.socket\n"
              "systemctl restart orlune-helper.socket\n"
              "socket\n"
              "systemctl disable --now orlune-helper.socket orlune-helper.service\n"
              "systemctl daemon-reload\n"_s);
    EXPECT_EQ(uninstall.mid(4), (QStringList{root, unit, u"systemd"_s, u"yes"_s}));
}

} // namespace orlune::test
