#include "Tests/Orlune/HelperClient/ServicesFixture.h"

#include "Shared/HelperProtocol/HelperService.h"
#include "Tests/Support/Testing.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

namespace orlune::test {

using HelperModes = ServicesFixture;

const QString notInstalled = u"supported=false reason=the privileged helper is not installed"_s;

TEST_F(HelperModes, WithoutAHelperEveryOperationIsUnsupported)
{
    const Run status = orlune(u"--helper-status"_s);
    EXPECT_EQ(status.status, 0);
    ASSERT_EQ(status.lines.size(), 17) << status.lines.join(u'\n');
    EXPECT_EQ(status.lines[0], u"state: notInstalled"_s);
    EXPECT_EQ(status.lines[1], u"reachable: false"_s);
    EXPECT_EQ(status.lines[2], u"status: "_s + notInstalled);
    EXPECT_EQ(status.lines[16], u"wakeSchedules: "_s + notInstalled);

    const Run suppression = orlune(u"--test-wake-source-suppression"_s);
    EXPECT_EQ(suppression.status, 2);
    EXPECT_EQ(suppression.lines, QStringList{u"capability: "_s + notInstalled});
}

TEST_F(HelperModes, InstallsTheHelperAndUsesIt)
{
    const Run install = orlune(u"--install-helper-admin"_s);
    EXPECT_EQ(install.lines, (QStringList{u"install: success"_s, u"state: installed"_s, u"reachable: true"_s}));
    EXPECT_EQ(mac.effects(u"administratorCommand"_s).size(), 1);
    // Installed as the root daemon's files, and given to the user who installed it.
    const QByteArray peer = readFile(rootPath(HelperService::peerConfigPath));
    EXPECT_TRUE(peer.contains("app=")) << peer.toStdString();
    EXPECT_TRUE(peer.contains("watchdog=")) << peer.toStdString();
    EXPECT_TRUE(QFileInfo(rootPath(u"/Library/PrivilegedHelperTools/OrluneHelper"_s)).isExecutable());

    const Run status = orlune(u"--helper-status"_s);
    ASSERT_EQ(status.lines.size(), 17) << status.lines.join(u'\n');
    EXPECT_EQ(status.lines[0], u"state: installed"_s);
    EXPECT_EQ(status.lines[1], u"reachable: true"_s);
    EXPECT_TRUE(status.lines[3].startsWith(u"lowPowerMode: supported=true"_s)) << status.lines[3];

    const Run suppression = orlune(u"--test-wake-source-suppression"_s);
    EXPECT_EQ(suppression.status, 0) << suppression.lines.join(u'\n');
    ASSERT_EQ(suppression.lines.size(), 3);
    EXPECT_TRUE(suppression.lines[1].startsWith(u"apply: ok=true"_s));
    EXPECT_TRUE(suppression.lines[2].startsWith(u"restore: ok=true"_s));
    EXPECT_EQ(mac.value(u"batteryWakeSources")[u"powernap"], 1);
}

TEST_F(HelperModes, ReinstallingMendsAStalePeerFile)
{
    ASSERT_EQ(orlune(u"--install-helper-admin"_s).lines.value(2), u"reachable: true"_s);
    // As after a rebuild: the daemon knows another application.
    killServices();
    writeFile(rootPath(HelperService::peerConfigPath), "app=" + QByteArray(64, '0') + '\n');
    EXPECT_EQ(orlune(u"--helper-status"_s).lines.value(1), u"reachable: false"_s);

    const Run reinstall = orlune(u"--reinstall-helper"_s);
    EXPECT_EQ(reinstall.lines,
              (QStringList{u"after uninstall: installed"_s, u"install: success"_s, u"after install: installed"_s,
                           u"reachable: true"_s}));
}

TEST_F(HelperModes, ARefusedPromptInstallsNothingAndStillExitsZero)
{
    mac.setFault(u"administratorPrompt"_s, u"fail"_s);
    const Run install = orlune(u"--install-helper-admin"_s);
    EXPECT_EQ(install.status, 0);
    EXPECT_EQ(install.lines,
              (QStringList{u"install: failure(The privileged helper could not be installed: The administrator prompt "
                           "was cancelled.)"_s,
                           u"state: notInstalled"_s, u"reachable: false"_s}));
    EXPECT_FALSE(QFile::exists(rootPath(HelperService::peerConfigPath)));
}

TEST_F(HelperModes, InstallsTheWatchdogAgentOnce)
{
    EXPECT_EQ(orlune(u"--agent-status"_s).lines.value(0), u"agent_loaded: false"_s);
    const Run install = orlune(u"--install-agent"_s);
    ASSERT_EQ(install.lines.size(), 3);
    EXPECT_EQ(install.lines[0], u"agent_installed: true"_s);
    EXPECT_EQ(install.lines[1], u"agent_loaded: true"_s);
    const QString watchdog = homePath(u"Library/Application Support/Orlune/OrluneWatchdog"_s);
    EXPECT_EQ(install.lines[2], u"watchdog: "_s + watchdog);
    EXPECT_TRUE(QFileInfo(watchdog).isExecutable());
    EXPECT_FALSE(QFile::exists(watchdog + u".new"_s));
    EXPECT_TRUE(readFile(homePath(u"Library/LaunchAgents/orlune.agent.plist"_s)).contains(watchdog.toUtf8()));

    const Run status = orlune(u"--agent-status"_s);
    EXPECT_EQ(
        status.lines,
        (QStringList{u"agent_loaded: true"_s, u"plist: "_s + homePath(u"Library/LaunchAgents/orlune.agent.plist"_s)}));
}

TEST_F(HelperModes, PrintsTheIdentitiesThatThePeerFileNames)
{
    const Run identity = orlune(u"--print-helper-identity"_s);
    ASSERT_EQ(identity.lines.size(), 3);
    EXPECT_TRUE(QRegularExpression(u"^app=[0-9a-f]{64}$"_s).match(identity.lines[0]).hasMatch()) << identity.lines[0];
    EXPECT_TRUE(QRegularExpression(u"^watchdog=[0-9a-f]{64}$"_s).match(identity.lines[1]).hasMatch());
    EXPECT_EQ(identity.lines[2], u"team=none"_s);
}

} // namespace orlune::test
