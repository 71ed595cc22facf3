#include "Orlune/App/AppDelegate.h"
#include "Orlune/App/AppLiveness.h"
#include "Orlune/App/AppState.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Components/Engine/Probes/Probes.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Engine/PowerSessionListener.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Tests/Support/App/ApplicationTest.h"

#include <QDir>

namespace orlune::test {

namespace {

class SwitchedComponents final : public PowerSessionListener {
public:
    bool isEnabled(const QString &componentID) const override { return enabled.contains(componentID); }
    void sessionDidStart() override { }
    void sessionDidEnd() override { }
    QCoro::Task<> prepareForSystemSleep() override { co_return; }

    QSet<QString> enabled;
};

class ApplicationTests : public ApplicationTest {
protected:
    ApplicationTests()
    {
        // These stand in for the component engine, which then has nothing of its own to run.
        defaults.setStrings(u"enabledComponentIDs"_s, {});
        components = &switched;
    }

    QJsonObject liveness() const { return json(readFile(supportPath(u"liveness.json"_s))); }

    SwitchedComponents switched;
};

TEST_F(ApplicationTests, UrlCommandsArmDisarmToggleAndReport)
{
    launch();
    open(u"orlune://arm"_s);
    EXPECT_TRUE(app->power->isArmed());
    EXPECT_EQ(app->power->armSource(), u"url");
    EXPECT_TRUE(app->appState->armed());
    EXPECT_EQ(liveness()[u"armed"], true);

    // An arm from outside outlasts the next opening of the lid.
    mac.change(u"lidClosed"_s, true);
    clock.advance(200ms);
    mac.change(u"lidClosed"_s, false);
    clock.advance(200ms);
    EXPECT_TRUE(app->power->isArmed());
    EXPECT_TRUE(logged(u"lid closed"_s));

    open(u"orlune://STATUS"_s);
    EXPECT_TRUE(logged(u"status: Armed. Close the lid."_s));
    open(u"orlune://toggle"_s);
    EXPECT_FALSE(app->power->isArmed());
    EXPECT_FALSE(app->appState->armed());
    EXPECT_EQ(liveness()[u"armed"], false);
    open(u"orlune:toggle"_s);
    EXPECT_TRUE(app->power->isArmed());
    open(u"orlune://disarm"_s);
    EXPECT_EQ(app->power->lastEndReason(), u"you");
    EXPECT_TRUE(delegate->commandReceived());
}

TEST_F(ApplicationTests, DisplaysThatCannotBeListedCountAsAnExternalOneWhereThatIsTheSaferGuess)
{
    launch();
    EXPECT_FALSE(app->probes->displayTopology.hasExternalDisplay());
    mac.change(u"externalDisplays"_s, QJsonValue::Null);
    EXPECT_TRUE(app->probes->displayTopology.hasExternalDisplay()) << "peripherals stay as they are";
    EXPECT_EQ(app->power->externalDisplayCount(), 0);
}

/// A component that holds while on the charger must not take a power source that is not read yet for the charger.
TEST_F(ApplicationTest, TheComponentsStartOnceThePowerSourceIsKnownAndCommandsWaitForThem)
{
    defaults.setStrings(u"enabledComponentIDs"_s, {u"alwaysOnPluggedIn"_s});
    mac.change(u"onBattery"_s, true);
    mac.setFault(u"powerSource.read"_s, u"fail"_s);
    launch();
    delegate->handle({u"orlune://status"_s});
    clock.advance(1s);
    EXPECT_FALSE(loggedStarting(u"component engine started"_s));
    EXPECT_FALSE(logged(u"url command: status"_s)) << "the commands wait for the launch";

    mac.setFault(u"powerSource.read"_s, QString());
    clock.advance(100ms);
    EXPECT_TRUE(logged(u"component engine started with 1 components"_s));
    EXPECT_TRUE(logged(u"status: Off. Closing the lid sleeps your Mac."_s));
    EXPECT_FALSE(app->power->isArmed()) << "on battery";
    EXPECT_TRUE(mac.effects(u"assertion.create"_s).isEmpty());
}

TEST_F(ApplicationTest, APowerSourceThatCannotBeReadHoldsTheLaunchUpForFiveSecondsAtMost)
{
    defaults.setStrings(u"enabledComponentIDs"_s, {});
    mac.setFault(u"powerSource.read"_s, u"fail"_s);
    launch();
    delegate->handle({u"orlune://status"_s});
    clock.advance(4.9s);
    EXPECT_FALSE(loggedStarting(u"component engine started"_s));
    clock.advance(200ms);
    EXPECT_TRUE(logged(u"power source unknown after 5 s; the components start without it"_s));
    EXPECT_TRUE(logged(u"component engine started with 0 components"_s));
    EXPECT_TRUE(logged(u"url command: status"_s));
}

TEST_F(ApplicationTests, TheTestSoundEndsItsBatch)
{
    launch();
    delegate->handle({u"orlune://arm"_s, u"orlune://testsound"_s, u"orlune://disarm"_s});
    clock.settle();
    EXPECT_TRUE(logged(u"test sound requested: played=true"_s));
    EXPECT_FALSE(logged(u"url command: disarm"_s));
    EXPECT_TRUE(app->power->isArmed());
}

TEST_F(ApplicationTests, SetSwitchesOffOnlyForZero)
{
    launch();
    const std::pair<QString, bool> cases[] = {
        {u"orlune://set?component=homeServer"_s, true},
        {u"orlune://set?component=homeServer&on=0"_s, false},
        {u"orlune://set?component=homeServer&on=false"_s, true},
        {u"orlune://set?module=homeServer&on=0"_s, false},
        {u"orlune://set?component=homeServer&module=agentStatus&on"_s, true},
        {u"orlune://set?on=0"_s, true},
    };
    for (const auto &[url, on] : cases) {
        open(url);
        EXPECT_EQ(app->components->engine->isEnabled(u"homeServer"_s), on) << url.toStdString();
    }
    EXPECT_FALSE(app->components->engine->isEnabled(u"agentStatus"_s));
}

TEST_F(ApplicationTests, SettingsOpenOnTheTabTheyNameUnderItsNewName)
{
    launch();
    const std::pair<QString, QString> cases[] = {
        {u"orlune://settings"_s, u"general"_s},
        {u"orlune://settings?tab="_s, u"general"_s},
        {u"orlune://settings?tab=license"_s, u"about"_s},
        {u"orlune://settings?tab=Modules"_s, u"components"_s},
        {u"orlune://settings?tab=General"_s, u"General"_s},
        {u"orlune://settings?tab=screen-1&tab=about"_s, u"screen-1"_s},
    };
    for (const auto &[url, tab] : cases) {
        open(url);
        EXPECT_EQ(app->settings->tab(), tab) << url.toStdString();
    }

    open(u"orlune://settings?tab=components&q=lid&make=1&component=nothingKnown"_s);
    EXPECT_EQ(app->settings->query(), u"lid");
    EXPECT_TRUE(app->settings->showMakeYourOwnAtLaunch());
    EXPECT_EQ(app->settings->detailComponent(), std::nullopt);
    open(u"orlune://settings?module=homeServer"_s);
    EXPECT_EQ(app->settings->selectedComponent(), u"homeServer");
    EXPECT_EQ(app->settings->detailComponent(), u"homeServer");

    // The search is q exactly as given, an empty one included; a q with no value at all changes nothing.
    open(u"orlune://settings?tab=components&q=lid"_s);
    open(u"orlune://settings?tab=components&q"_s);
    EXPECT_EQ(app->settings->query(), u"lid");
    open(u"orlune://settings?tab=components&q=&q=later"_s);
    EXPECT_EQ(app->settings->query(), u""_s);
}

TEST_F(ApplicationTests, AnArmFromTheMenuEndsWhenTheLidNextOpens)
{
    launch();
    delegate->armFromMenu();
    EXPECT_EQ(app->power->armSource(), u"you");
    mac.change(u"lidClosed"_s, true);
    clock.advance(200ms);
    EXPECT_TRUE(app->power->isArmed());
    mac.change(u"lidClosed"_s, false);
    clock.advance(200ms);
    EXPECT_FALSE(app->power->isArmed());
    EXPECT_EQ(app->power->lastEndReason(), u"the lid opened");

    delegate->armFromMenu();
    delegate->disarmFromMenu();
    EXPECT_EQ(app->power->lastEndReason(), u"you");
}

TEST_F(ApplicationTests, AQuitWhileArmedReleasesEverythingAndRemovesTheRecord)
{
    launch();
    open(u"orlune://arm"_s);
    quit();
    EXPECT_TRUE(logged(u"disarmed (Orlune quit)"_s));
    EXPECT_TRUE(logged(u"clean exit"_s));
    EXPECT_EQ(logMessages().last(), u"termination cleanup completed");
    EXPECT_FALSE(QFile::exists(supportPath(u"liveness.json"_s)));
}

TEST_F(ApplicationTests, ASecondQuitStartsNoSecondCleanup)
{
    launch();
    int endings = 0;
    QObject::connect(delegate.get(), &AppDelegate::readyToExit, delegate.get(), [&] { ++endings; });
    delegate->quit();
    quit();
    delegate->quit();
    clock.advance(20s);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(logMessages().count(u"termination signal received; waiting for orderly cleanup"_s), 1);
}

TEST_F(ApplicationTests, TheLaunchSaysWhereTheLidAndTheHelperStand)
{
    mac.change(u"lidClosed"_s, true);
    launch();
    EXPECT_TRUE(logged(u"lid observer baseline: closed"_s));
    EXPECT_TRUE(logged(u"privileged helper: local signing uses the explicit one-time administrator setup; skipping "
                       u"SMAppService registration"_s));
    // Without the helper, the watchdog would have nothing to restore with.
    EXPECT_FALSE(std::ranges::any_of(logMessages(), [](const QString &line) { return line.contains(u"login agent"); }));
    EXPECT_LT(logMessages().indexOf(u"launch"_s), logMessages().indexOf(u"lid observer baseline: closed"_s));
}

TEST_F(ApplicationTests, AQuitThatCannotReleaseInTimeSaysSoAndStillEnds)
{
    launch();
    open(u"orlune://arm"_s);
    mac.setFault(u"lidCloseControl.clear"_s, u"fail"_s);
    quit();
    EXPECT_TRUE(logged(u"quit: power/brightness cleanup still pending at deadline"_s));
    EXPECT_EQ(logMessages().last(),
              u"termination cleanup incomplete or deadline reached; unresolved helper leases retained for recovery");
    EXPECT_FALSE(QFile::exists(supportPath(u"liveness.json"_s)));
}

TEST_F(ApplicationTests, HomeServerArmsAtLaunchOnTheChargerWithinItsHourlyBudget)
{
    switched.enabled.insert(u"homeServer"_s);
    mac.change(u"onBattery"_s, true);
    launch();
    EXPECT_TRUE(logged(u"home server: not on AC power; no automatic arm at launch"_s));
    EXPECT_FALSE(app->power->isArmed());

    mac.change(u"onBattery"_s, false);
    for (int launches = 1; launches <= 5; ++launches) {
        launch();
        ASSERT_TRUE(app->power->isArmed()) << launches;
        EXPECT_EQ(app->power->armSource(), u"home server");
        quit();
    }
    EXPECT_EQ(defaults.value(u"homeServer.rearmTimes"_s).toArray().size(), 5);
    launch();
    EXPECT_FALSE(app->power->isArmed());
    EXPECT_TRUE(logged(u"home server: automatic rearm budget reached (5 per hour); leaving the session to you"_s));

    // A lid opening or a disarm by hand does not end a server's session; switching it off does.
    clock.advance(3601s);
    launch();
    ASSERT_TRUE(app->power->isArmed());
    open(u"orlune://disarm"_s);
    EXPECT_TRUE(app->power->isArmed());
    switched.enabled.clear();
    delegate->componentEnablementChanged(u"homeServer"_s);
    clock.settle();
    EXPECT_FALSE(app->power->isArmed());
    EXPECT_TRUE(logged(u"home server: component disabled; its automatic arm released"_s));
}

TEST_F(ApplicationTests, ARelaunchIntoAnArmedSessionLeavesTheBudgetAlone)
{
    launch();
    open(u"orlune://arm"_s);
    switched.enabled.insert(u"homeServer"_s);
    delegate->armHomeServerIfNeeded(u"Home Server enabled"_s);
    EXPECT_FALSE(logged(u"home server: relaunch found the session already armed (source url)"_s));
    delegate->armHomeServerIfNeeded(u"launch"_s);
    EXPECT_TRUE(logged(u"home server: relaunch found the session already armed (source url)"_s));
    EXPECT_EQ(app->power->armSource(), u"url");
    EXPECT_FALSE(defaults.contains(u"homeServer.rearmTimes"_s));
}

TEST_F(ApplicationTests, AMalformedRearmBudgetCountsAsEmpty)
{
    switched.enabled.insert(u"homeServer"_s);
    defaults.set(u"homeServer.rearmTimes"_s, QJsonArray{1, u"2"_s});
    launch();
    EXPECT_TRUE(app->power->isArmed());
    EXPECT_EQ(defaults.value(u"homeServer.rearmTimes"_s).toArray().size(), 1);
}

TEST_F(ApplicationTests, TheLoginItemFollowsTheComponentsThatNeedIt)
{
    switched.enabled.insert(u"passwordAfterClose"_s);
    launch();
    EXPECT_EQ(mac.value(u"loginItem").toString(), u"enabled");
    EXPECT_TRUE(logged(u"relaunch agent: registered and enabled (launch)"_s));
    EXPECT_EQ(defaults.boolean(u"loginItem.registeredByOrlune"_s), true);

    switched.enabled.clear();
    delegate->componentEnablementChanged(u"passwordAfterClose"_s);
    clock.settle();
    EXPECT_EQ(mac.value(u"loginItem").toString(), u"notRegistered");
    EXPECT_TRUE(logged(u"relaunch agent: removed (component enablement changed)"_s));
}

TEST_F(ApplicationTests, OpenAtLoginSwitchedOnByTheUserStaysWhenTheComponentsGo)
{
    switched.enabled.insert(u"homeServer"_s);
    launch();
    ASSERT_EQ(defaults.boolean(u"loginItem.registeredByOrlune"_s), true);
    app->appState->setLaunchAtLogin(true);
    EXPECT_TRUE(logged(u"launch at login on"_s));

    switched.enabled.clear();
    delegate->componentEnablementChanged(u"homeServer"_s);
    clock.settle();
    EXPECT_EQ(mac.value(u"loginItem").toString(), u"enabled");
}

TEST_F(ApplicationTests, AFailedOpenAtLoginSwitchShowsTheItemAsItIs)
{
    launch();
    mac.setFault(u"loginItem.register"_s, u"fail"_s);
    app->appState->setLaunchAtLogin(true);
    EXPECT_FALSE(app->appState->launchAtLogin());
    EXPECT_TRUE(logged(u"launch at login failed: The operation was not permitted."_s));
}

TEST_F(ApplicationTests, SettingsOfTheWrongTypeReadAsOn)
{
    defaults.set(u"lowBatteryGuard"_s, u"no"_s);
    launch();
    EXPECT_TRUE(app->appState->lowBatteryGuard());
    EXPECT_TRUE(app->appState->armOnLaunch());
    EXPECT_TRUE(logged(u"no automatic arm at launch (stored preference ignored)"_s));
    EXPECT_FALSE(app->power->isArmed());

    app->appState->setLowBatteryGuard(false);
    EXPECT_EQ(defaults.boolean(u"lowBatteryGuard"_s), false);
    mac.change(R"({"onBattery": true, "batteryPercent": 10})");
    open(u"orlune://arm"_s);
    EXPECT_TRUE(app->power->isArmed());
}

TEST_F(ApplicationTests, EachLaunchTakesTheNextGenerationOfTheRecordLeftBehind)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"41", "42"},
        {"9007199254740993", "9007199254740994"},
        {"18446744073709551615", "1"},
    };
    for (const auto &[left, next] : cases) {
        writeFile(supportPath(u"liveness.json"_s),
                  R"({"armed":true,"generation":)" + left + R"(,"pid":1,"processStartTime":5,"updatedAt":6})");
        launch();
        EXPECT_TRUE(readFile(supportPath(u"liveness.json"_s)).contains("\"generation\":" + next + ','))
            << left.constData();
        EXPECT_EQ(liveness()[u"armed"], false);
        EXPECT_FALSE(liveness().contains(u"armedAt"));
    }
}

TEST_F(ApplicationTests, ALivenessRecordThatCouldNotBeWrittenIsWrittenAtTheNextChance)
{
    QDir().mkpath(supportPath(u"liveness.json"_s));
    launch();
    open(u"orlune://arm"_s);
    QDir().rmdir(supportPath(u"liveness.json"_s));
    EXPECT_TRUE(app->liveness->sync(true, app->power->armedAt()));
    EXPECT_EQ(liveness()[u"armed"], true);
}

} // namespace

} // namespace orlune::test
