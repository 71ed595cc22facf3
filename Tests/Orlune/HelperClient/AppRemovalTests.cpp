#include "Orlune/App/AppDelegate.h"
#include "Orlune/App/AppUninstaller.h"
#include "Orlune/App/ManualAgentInstaller.h"
#include "Orlune/Support/Diagnostics.h"
#include "Platform/Machine.h"
#include "Platform/Simulated/Services/SimulatedServiceManager.h"
#include "Shared/Foundation/UserFolders.h"
#include "Shared/HelperProtocol/HelperService.h"
#include "Tests/Orlune/HelperClient/ServicesFixture.h"
#include "Tests/Support/App/ApplicationTest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

namespace orlune::test {

namespace {

class AppRemoval : public ApplicationTest {
protected:
    // The application first: its last restore may have the helper started again.
    ~AppRemoval() override
    {
        delegate.reset();
        app.reset();
        killServices(mac);
    }

    void installHelper() { installHelperForThisTest(mac); }

    /// With the time passing that the shutdown waits need.
    std::optional<QString> deleteEverything()
    {
        auto task = AppUninstaller::deleteEverything(*app);
        clock.settle();
        EXPECT_TRUE(eventually([&] {
            if (!task.isReady())
                clock.advance(50ms);
            return task.isReady();
        }));
        return task.operator co_await().await_resume();
    }

    QString prefs() const { return UserDefaults::standardPath(); }
    QString helperFile() const { return mac.directory() + u"/Library/PrivilegedHelperTools/OrluneHelper"_s; }
};

} // namespace

TEST_F(AppRemoval, WithoutAHelperRemovesEveryFileOfOrlunes)
{
    launch();
    ASSERT_EQ(runOrlune(u"--install-agent"_s).second.value(0), u"agent_installed: true"_s);
    defaults.set(u"enabledComponentIDs"_s, QJsonArray{u"keepAwake"_s});
    const QString agent = ManualAgentInstaller(app->machine.services(), Bundle::current()).launchAgentPath();
    ASSERT_TRUE(QFile::exists(agent));
    ASSERT_TRUE(QFile::exists(prefs()));

    EXPECT_EQ(deleteEverything(), std::nullopt);
    EXPECT_FALSE(QFile::exists(UserFolders::support()));
    EXPECT_FALSE(QFile::exists(agent));
    EXPECT_FALSE(QFile::exists(prefs()));
    EXPECT_FALSE(mac.value(u"agentLoaded").toBool());
    ASSERT_EQ(mac.effects(u"movedToTrash"_s).size(), 1);
    EXPECT_EQ(mac.effects(u"movedToTrash"_s)[0][u"path"_s].toString(), Bundle::current().path());
    // Every permission it was granted is forgotten, so that a new installation asks again.
    ASSERT_EQ(mac.effects(u"permissions.reset"_s).size(), 1);
    EXPECT_EQ(mac.effects(u"permissions.reset"_s)[0][u"application"_s].toString(),
              Bundle::identifier().isEmpty() ? u"orlune.app"_s : Bundle::identifier());
    EXPECT_FALSE(mac.value(u"accessibilityTrusted"_s).toBool(true));
    EXPECT_EQ(mac.value(u"locationAuthorization"_s).toString(), u"notDetermined"_s);
    EXPECT_EQ(mac.value(u"notificationAuthorization"_s).toString(), u"notDetermined"_s);
}

TEST_F(AppRemoval, PermissionsThatCannotBeResetStopNothing)
{
    launch();
    mac.setFault(u"permissions.reset"_s, u"fail"_s);
    EXPECT_EQ(deleteEverything(), std::nullopt);
    EXPECT_TRUE(mac.effects(u"permissions.reset"_s).isEmpty());
    EXPECT_FALSE(QFile::exists(UserFolders::support()));
    EXPECT_EQ(mac.effects(u"movedToTrash"_s).size(), 1);
}

TEST_F(AppRemoval, RemovesTheHelperAfterItPutBackEverySetting)
{
    installHelper();
    launch();
    mac.setFault(u"administratorPrompt"_s, u"fail"_s);
    const auto refused = deleteEverything();
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused,
              u"The privileged helper wasn't removed (The administrator prompt was cancelled.), so Orlune "
              "was not deleted. Quit and reopen Orlune, then try again."_s);
    EXPECT_TRUE(QFile::exists(Diagnostics::logPath()));
    EXPECT_TRUE(QFile::exists(helperFile()));

    mac.setFault(u"administratorPrompt"_s, {});
    EXPECT_EQ(deleteEverything(), std::nullopt);
    EXPECT_FALSE(QFile::exists(helperFile()));
    EXPECT_FALSE(QFile::exists(mac.directory() + HelperService::stateDirectoryPath));
    EXPECT_FALSE(QFile::exists(UserFolders::support()));
}

TEST_F(AppRemoval, DeletesNothingWhileASettingCannotBePutBack)
{
    installHelper();
    // A helper that will not let this program in cannot restore anything.
    writeFile(mac.directory() + HelperService::peerConfigPath, "app=" + QByteArray(64, '0') + '\n');
    launch();
    const auto stopped = deleteEverything();
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->startsWith(u"Orlune couldn't put back every system setting it changed"_s));
    EXPECT_TRUE(QFile::exists(Diagnostics::logPath()));
    EXPECT_TRUE(QFile::exists(helperFile()));
    Diagnostics::drain();
    EXPECT_TRUE(readFile(Diagnostics::logPath())
                    .contains("delete orlune: stopped, some system settings could not be restored"));
}

TEST(AppBundle, OnlyAnOrluneBundleGoesToTheTrash)
{
    const QString fake = homePath(u"Other.app"_s);
    writeFile(fake + u"/Contents/MacOS/Orlune"_s, "x");
    const QString empty = homePath(u"elsewhere/Orlune.app"_s);
    QDir().mkpath(empty);
    EXPECT_FALSE(AppUninstaller::isOrluneBundle(fake));
    EXPECT_FALSE(AppUninstaller::isOrluneBundle(empty));
    EXPECT_TRUE(AppUninstaller::isOrluneBundle(Bundle::current().path()));
}

TEST(AppBundle, OnTheSimulatedMacTheInstallersRemovalIsRecordedNotRun)
{
    TestMac mac;
    platform::SimulatedServiceManager services(mac);
    const QString bundle = homePath(u"opt/Orlune.app"_s);
    const QString installer = bundle + u"/Contents/Resources/orlune-install"_s;
    writeFile(installer, "#!/bin/sh\ntouch \"$HOME/ran\"\n", 0755);

    EXPECT_TRUE(services.removeApplication(bundle));
    ASSERT_EQ(mac.effects(u"installerRun"_s).size(), 1);
    EXPECT_EQ(mac.effects(u"installerRun"_s)[0][u"program"_s], installer);
    EXPECT_EQ(mac.effects(u"installerRun"_s)[0][u"arguments"_s], QJsonArray{u"--uninstall"_s});
    EXPECT_EQ(mac.effects(u"movedToTrash"_s).size(), 1);
    EXPECT_FALSE(QFile::exists(homePath(u"ran"_s)));
    EXPECT_TRUE(QFile::exists(installer));
}

} // namespace orlune::test
