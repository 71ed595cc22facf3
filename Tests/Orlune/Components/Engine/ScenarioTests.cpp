#include "Orlune/App/AppDelegate.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Components/Engine/Probes/Probes.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Tests/Support/App/ApplicationTest.h"

namespace orlune::test {

namespace {

class ComponentScenarios;
struct Scenario;
void PrintTo(const Scenario &scenario, std::ostream *stream);
using Step = std::function<void(ComponentScenarios &)>;
using Check = std::function<bool(ComponentScenarios &)>;

/// One component doing its job through the whole application, and undoing it.
struct Scenario {
    const char *component;
    /// Options and the machine before the launch.
    QByteArray options = "{}";
    QByteArray machine = "{}";
    /// What starts the component's work, and what shows that it happened.
    Step act;
    Check done;
    /// What ends it, and how long that takes.
    Step end;
    Seconds wait = 3s;
    Check undone;
};

void PrintTo(const Scenario &scenario, std::ostream *stream)
{
    *stream << scenario.component;
}

class ComponentScenarios : public ApplicationTest, public ::testing::WithParamInterface<Scenario> {
public:
    using ApplicationTest::clock;
    using ApplicationTest::mac;
    using ApplicationTest::open;

    bool armed() const { return app->power->isArmed(); }
    const PowerEngine &power() const { return *app->power; }
    const ComponentEngine &components() const { return *app->components->engine; }
    bool owns(const char *owner) const { return app->power->isAutomaticOwner(QString::fromLatin1(owner)); }
    bool heldAssertion(const QString &name) const
    {
        QSet<qint64> ids;
        for (const QJsonObject &effect : mac.effects()) {
            if (effect[u"effect"] == u"assertion.create"_s && effect[u"name"] == name)
                ids.insert(effect[u"id"].toInteger());
            else if (effect[u"effect"] == u"assertion.release"_s)
                ids.remove(effect[u"id"].toInteger());
        }
        return !ids.isEmpty();
    }
    bool logs(const QString &message) const
    {
        Diagnostics::drain();
        return logged(message);
    }
    void closeLid()
    {
        mac.change(u"lidClosed"_s, true);
        clock.advance(0.5s);
    }
    void sleepWithTheLidClosed()
    {
        closeLid();
        mac.change(u"sleepRequest"_s, 1);
        clock.advance(1s);
    }
    void openLid()
    {
        mac.change(u"lidClosed"_s, false);
        clock.advance(0.5s);
    }
};

auto armedBy(const char *owner)
{
    return [owner](ComponentScenarios &test) { return test.owns(owner); };
}

auto change(const char *keys)
{
    return [keys](ComponentScenarios &test) {
        test.mac.change(QByteArray(keys));
        test.clock.advance(3s);
    };
}

auto disarmedWith(const char *reason)
{
    return [reason](ComponentScenarios &test) {
        return !test.armed() && test.logs(u"disarmed ("_s + QString::fromLatin1(reason) + u")"_s);
    };
}

auto effect(const char *name)
{
    return [name](ComponentScenarios &test) { return !test.mac.effects(QString::fromLatin1(name)).isEmpty(); };
}

auto notified(const char *title)
{
    return [title](ComponentScenarios &) {
        return loggedStarting(u"notification: "_s + QString::fromLatin1(title) + u" — "_s);
    };
}

const Scenario scenarios[]{
    // An agent starts, the lid closes, the agent ends, and three minutes later the Mac may sleep.
    {.component = "finishWorkThenSleep",
     .machine = R"({"onBattery": true})",
     .act =
         [](ComponentScenarios &test) {
             test.mac.change(
                 R"({"processes": [{"pid": 500, "ppid": 1, "comm": "aider", "args": ["aider"], "cpu": 40}]})");
             test.clock.advance(6s);
             test.closeLid();
         },
     .done = [](ComponentScenarios &test) { return test.owns("finishWorkThenSleep") && test.power().lidClosed(); },
     .end = change(R"({"processes": []})"),
     .wait = 185s,
     .undone = disarmedWith("Finish Work, Then Sleep let go")},
    {.component = "alwaysOnPluggedIn",
     .act = [](ComponentScenarios &) {},
     .done = armedBy("alwaysOnPluggedIn"),
     .end = change(R"({"onBattery": true})"),
     .undone = disarmedWith("Always On While Plugged In let go")},
    {.component = "awakeWhileConnected",
     .options = R"({"awakeWhileConnected.graceMinutes": 1})",
     .act = change(R"({"remoteSessions": 1})"),
     .done = armedBy("awakeWhileConnected"),
     .end = change(R"({"remoteSessions": 0})"),
     .wait = 65s,
     .undone = disarmedWith("Awake While Connected let go")},
    {.component = "armOnWiFi",
     .options = R"({"armOnWiFi.ssid": "Home"})",
     .act = change(R"({"wifiSsid": "Home"})"),
     .done = armedBy("armOnWiFi"),
     .end = change(R"({"wifiSsid": "Cafe"})"),
     .wait = 65s,
     .undone = disarmedWith("Arm on a Wi-Fi Network let go")},
    {.component = "armWhileAppRuns",
     .options = R"({"armWhileAppRuns.bundleID": "org.example.Render"})",
     .act = change(R"({"applications": [{"pid": 300, "bundleId": "org.example.Render"}]})"),
     .done = armedBy("armWhileAppRuns"),
     .end = change(R"({"applications": []})"),
     .undone = disarmedWith("Arm While an App Runs let go")},
    {.component = "armWhenDriveConnects",
     .options = R"({"armWhenDriveConnects.volumeIDs": ["U-1"]})",
     .act = change(R"({"volumes": [{"name": "Backup", "uuid": "U-1"}]})"),
     .done = armedBy("armWhenDriveConnects"),
     .end = change(R"({"volumes": []})"),
     .undone = disarmedWith("Arm When a Drive Connects let go")},
    {.component = "finishJobsThenSleep",
     .act = change(R"({"processes": [{"pid": 4711, "ppid": 1, "comm": "/usr/bin/rsync"}]})"),
     .done = armedBy("finishJobsThenSleep"),
     .end = change(R"({"processes": []})"),
     .wait = 125s,
     .undone = disarmedWith("Finish Jobs, Then Sleep let go")},
    {.component = "keepAwake",
     .act = [](ComponentScenarios &) {},
     .done =
         [](ComponentScenarios &test) { return test.heldAssertion(u"Orlune: lid-open Keep Awake"_s) && !test.armed(); },
     .end = [](ComponentScenarios &test) { test.closeLid(); },
     .undone =
         [](ComponentScenarios &test) {
             return !test.heldAssertion(u"Orlune: lid-open Keep Awake"_s)
                 && !test.heldAssertion(u"Orlune: lid-open Keep Awake display"_s);
         }},
    {.component = "quietClose",
     .act = [](ComponentScenarios &test) { test.closeLid(); },
     .done = [](ComponentScenarios &test) { return test.mac.value(u"audio"_s)[u"muted"] == QJsonValue(true); },
     .end = [](ComponentScenarios &test) { test.openLid(); },
     .undone = [](ComponentScenarios &test) { return test.mac.value(u"audio"_s)[u"muted"] == QJsonValue(false); }},
    {.component = "bagCheck",
     .act =
         [](ComponentScenarios &test) {
             test.closeLid();
             test.clock.advance(61s);
         },
     .done = notified("Bag Check"),
     .end = [](ComponentScenarios &test) { test.openLid(); },
     .undone = [](ComponentScenarios &test) { return test.mac.effects(u"notification.post"_s).size() == 1; }},
    {.component = "sleepWhenIdle",
     .options = R"({"sleepWhenIdle.minutes": 2})",
     .act =
         [](ComponentScenarios &test) {
             test.open(u"orlune://arm"_s);
             test.closeLid();
         },
     .done = [](ComponentScenarios &test) { return test.armed(); },
     .end = [](ComponentScenarios &) {},
     .wait = 125s,
     .undone = disarmedWith("nothing was working")},
    {.component = "sleepTimer",
     .options = R"({"sleepTimer.minutes": 2})",
     .act = [](ComponentScenarios &test) { test.open(u"orlune://arm"_s); },
     .done = [](ComponentScenarios &test) { return test.armed(); },
     .end = [](ComponentScenarios &) {},
     .wait = 130s,
     .undone =
         [](ComponentScenarios &test) {
             return disarmedWith("the sleep timer ended")(test) && effect("system.sleep")(test);
         }},
    {.component = "batteryBudget",
     .options = R"({"batteryBudget.percent": 5})",
     .machine = R"({"onBattery": true, "batteryPercent": 80})",
     .act =
         [](ComponentScenarios &test) {
             test.open(u"orlune://arm"_s);
             test.closeLid();
         },
     .done = [](ComponentScenarios &test) { return test.armed(); },
     .end = change(R"({"batteryPercent": 74})"),
     .undone =
         [](ComponentScenarios &test) {
             return disarmedWith("the battery budget ran out")(test) && notified("Battery Budget")(test);
         }},
    {.component = "bluetoothOffWhileClosed",
     .act = [](ComponentScenarios &test) { test.sleepWithTheLidClosed(); },
     .done = [](ComponentScenarios &test) { return test.mac.value(u"bluetooth"_s)[u"on"] == QJsonValue(false); },
     .end = [](ComponentScenarios &test) { test.mac.change(u"wakes"_s, 1); },
     .undone = [](ComponentScenarios &test) { return test.mac.value(u"bluetooth"_s)[u"on"] == QJsonValue(true); }},
    {.component = "ejectOnSleep",
     .machine = R"({"volumes": [{"name": "Photos", "uuid": "U-2"}]})",
     .act = [](ComponentScenarios &test) { test.sleepWithTheLidClosed(); },
     .done = [](ComponentScenarios &test) { return test.mac.value(u"volumes"_s)[0][u"mounted"] == QJsonValue(false); },
     .end = [](ComponentScenarios &test) { test.mac.change(u"wakes"_s, 1); },
     .undone =
         [](ComponentScenarios &test) { return test.mac.value(u"volumes"_s)[0][u"mounted"] == QJsonValue(true); }},
    {.component = "capsLock",
     .act = change(R"({"capsLock": true})"),
     .done = [](ComponentScenarios &test) { return test.armed(); },
     .end = change(R"({"capsLock": false})"),
     .undone = disarmedWith("Caps Lock turned off")},
    {.component = "lidCloseSound",
     .act =
         [](ComponentScenarios &test) {
             test.open(u"orlune://arm"_s);
             test.closeLid();
         },
     .done = effect("sound.play"),
     .end = [](ComponentScenarios &test) { test.openLid(); },
     .undone = [](ComponentScenarios &test) { return test.mac.effects(u"sound.play"_s).size() == 1; }},
    {.component = "cleaningLock",
     .options = R"({"cleaningLock.seconds": 15})",
     .act = [](ComponentScenarios &) {},
     .done = effect("input.grab"),
     .end = [](ComponentScenarios &) {},
     .wait = 20s,
     .undone =
         [](ComponentScenarios &test) {
             return effect("input.release")(test) && !test.components().isEnabled(u"cleaningLock"_s);
         }},
    {.component = "lidShortcuts",
     .options = R"({"lidShortcuts.close": "Dim", "lidShortcuts.open": "Brighten"})",
     .act = [](ComponentScenarios &test) { test.closeLid(); },
     .done = effect("shortcut.run"),
     .end = [](ComponentScenarios &test) { test.openLid(); },
     .undone = [](ComponentScenarios &test) { return test.mac.effects(u"shortcut.run"_s).size() == 2; }},
};

} // namespace

TEST_P(ComponentScenarios, DoesItsJobAndUndoesIt)
{
    const Scenario &scenario = GetParam();
    const QString component = QString::fromLatin1(scenario.component);
    const QJsonObject options = json(scenario.options);
    for (auto option = options.begin(); option != options.end(); ++option)
        defaults.set(option.key(), option.value());
    defaults.setStrings(u"enabledComponentIDs"_s, {});
    mac.change(scenario.machine);
    launch();
    open(u"orlune://set?component="_s + component);
    ASSERT_TRUE(app->components->engine->isEnabled(component));

    scenario.act(*this);
    clock.advance(3s);
    EXPECT_TRUE(scenario.done(*this)) << "it did not do its job";
    scenario.end(*this);
    clock.advance(scenario.wait);
    EXPECT_TRUE(scenario.undone(*this)) << "it did not undo it";
    quit();
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, ComponentScenarios, ::testing::ValuesIn(scenarios),
                         [](const auto &info) { return std::string(info.param.component); });

using SleepRequests = ApplicationTest;

TEST_F(SleepRequests, ASleepThatOrluneAsksForGoesPastItsOwnKeepAwake)
{
    defaults.setStrings(u"enabledComponentIDs"_s, {u"keepAwake"_s});
    launch();
    ComponentEngine &engine = *app->components->engine;
    engine.startKeepAwake(60, KeepAwakeSource::menu);
    ASSERT_TRUE(engine.isKeepingAwake());

    EXPECT_TRUE(await(app->probes->system.sleep()));
    EXPECT_FALSE(engine.isKeepingAwake());
    // Nothing of Orlune's is held when the request is made.
    QSet<qint64> held;
    for (const QJsonObject &effect : mac.effects()) {
        if (effect[u"effect"] == u"assertion.create"_s)
            held.insert(effect[u"id"].toInteger());
        else if (effect[u"effect"] == u"assertion.release"_s)
            held.remove(effect[u"id"].toInteger());
        else if (effect[u"effect"] == u"system.sleep"_s) {
            EXPECT_EQ(held, QSet<qint64>());
        }
    }
    EXPECT_EQ(mac.effects(u"system.sleep"_s).size(), 1);
}

TEST_F(SleepRequests, AKeepAwakeWhoseAssertionTheSystemLetGoOfTakesItAgainOnceItCan)
{
    defaults.setStrings(u"enabledComponentIDs"_s, {u"keepAwake"_s});
    launch();
    ComponentEngine &engine = *app->components->engine;
    engine.startKeepAwake(60, KeepAwakeSource::menu);
    ASSERT_TRUE(engine.isKeepingAwake());

    mac.setFault(u"assertion.create"_s, u"fail"_s);
    mac.change(u"powerLocksDropped"_s, 1);
    EXPECT_FALSE(engine.isKeepingAwake());
    clock.advance(3s);
    EXPECT_FALSE(engine.isKeepingAwake());
    mac.setFault(u"assertion.create"_s, {});
    clock.advance(3s);
    EXPECT_TRUE(engine.isKeepingAwake());
}

} // namespace orlune::test
