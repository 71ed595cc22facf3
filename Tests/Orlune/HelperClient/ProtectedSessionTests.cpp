#include "Orlune/App/AppDelegate.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Protected/ProtectedComponents.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/UserFolders.h"
#include "Shared/HelperProtocol/HelperService.h"
#include "Shared/HelperProtocol/LivenessRecord.h"
#include "Tests/Orlune/HelperClient/ServicesFixture.h"
#include "Tests/Support/App/ApplicationTest.h"

#include <QFile>
#include <QJsonArray>

#include <unistd.h>

namespace orlune::test {

namespace {

class ProtectedSession : public ApplicationTest {
protected:
    // The application first: its last restore may have the helper started again.
    ~ProtectedSession() override
    {
        delegate.reset();
        app.reset();
        killServices(mac);
    }

    void installHelper() { installHelperForThisTest(mac); }

    void settle(const std::function<bool()> &condition)
    {
        EXPECT_TRUE(eventually([&] {
            clock.advance(100ms);
            return condition();
        }));
    }
};

} // namespace

TEST_F(ProtectedSession, OnceTheHelperIsInstalledEveryLaunchStartsTheWatchdog)
{
    installHelper();
    launch();
    EXPECT_TRUE(eventually([] { return logged(u"login agent: ad-hoc build uses a user LaunchAgent (loaded)"_s); }));
    EXPECT_TRUE(logged(u"privileged helper: installed"_s));
    EXPECT_TRUE(QFile::exists(homePath(u"Library/LaunchAgents/orlune.agent.plist"_s)));
}

TEST_F(ProtectedSession, AClosedArmedSessionOnBatteryAppliesTheSessionSettingsAndTheWatchdogPutsThemBack)
{
    installHelper();
    mac.change(R"({"onBattery": true})");
    defaults.set(u"enabledComponentIDs"_s,
                 QJsonArray{u"lowPowerWhileClosed"_s, u"fanBoost"_s, u"passwordAfterClose"_s, u"sleepMeansSleep"_s});
    launch();
    settle([&] { return mac.value(u"batteryWakeSources")[u"powernap"] == 0; });

    delegate->armFromMenu();
    mac.change(R"({"lidClosed": true})");
    settle([&] { return mac.value(u"lowPowerMode") == 1 && mac.value(u"touchIDUnlock") == false; });

    // The application dies here: the watchdog finds its armed record.
    LivenessRecord dead;
    dead.pid = int(::getpid());
    dead.processStartTime = 1;
    dead.armed = true;
    dead.generation = 9;
    writeFile(UserFolders::support() + u"/liveness.json"_s, *dead.encode(), 0600);
    Program watchdog(Bundle::current().watchdog());
    EXPECT_EQ(watchdog.finish(), 0);
    EXPECT_EQ(mac.value(u"lowPowerMode"), 0);
    EXPECT_EQ(mac.value(u"touchIDUnlock"), true);
    EXPECT_EQ(mac.value(u"batteryWakeSources")[u"powernap"], 0) << "a persistent setting stays";
}

TEST_F(ProtectedSession, AnOrderlyQuitPutsTheSessionSettingsBack)
{
    installHelper();
    mac.change(R"({"onBattery": true})");
    defaults.set(u"enabledComponentIDs"_s, QJsonArray{u"lowPowerWhileClosed"_s, u"passwordAfterClose"_s});
    launch();
    delegate->armFromMenu();
    mac.change(R"({"lidClosed": true})");
    settle([&] { return mac.value(u"lowPowerMode") == 1 && mac.value(u"touchIDUnlock") == false; });

    quit();
    EXPECT_EQ(mac.value(u"lowPowerMode"), 0);
    EXPECT_EQ(mac.value(u"touchIDUnlock"), false) << "back only once the screen is known to be unlocked";
}

TEST_F(ProtectedSession, TouchIDSwitchedOnByTheUserWhileClosedGoesOffAgainAtTheNextClose)
{
    installHelper();
    defaults.set(u"enabledComponentIDs"_s, QJsonArray{u"passwordAfterClose"_s});
    launch();
    mac.change(R"({"lidClosed": true})");
    settle([&] { return mac.value(u"touchIDUnlock") == false; });

    // The user turns Touch ID on meanwhile, which the hand-back at unlock then leaves alone.
    mac.change(R"({"touchIDUnlock": true})");
    mac.change(R"({"lidClosed": false})");
    mac.change(R"({"screenLocked": false})");
    settle([&] { return logMessages().join(u'\n').contains(u"could not restore passwordAfterClose"_s); });
    EXPECT_EQ(mac.value(u"touchIDUnlock"), true);

    mac.change(R"({"lidClosed": true})");
    settle([&] { return mac.value(u"touchIDUnlock") == false; });
    mac.change(R"({"lidClosed": false})");
    mac.change(R"({"screenLocked": false})");
    settle([&] { return mac.value(u"touchIDUnlock") == true; });
}

} // namespace orlune::test
