#include "Orlune/Components/Custom/ComponentRuntime.h"

#include "Orlune/Components/Custom/ComponentMachineHost.h"
#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/SupportPaths.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Machine.h"
#include "Platform/Power/SleepNotices.h"
#include "Platform/Simulated/SimulatedMachine.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <QDateTime>

namespace orlune::test {

namespace {

/// The runtime with the real power engine, on the simulated Mac.
class ComponentRuntimeTest : public ::testing::Test {
protected:
    ComponentRuntimeTest()
    {
        power.startMonitoringIfNeeded();
        runtime.start();
    }

    ~ComponentRuntimeTest() override { runtime.stop(); }

    /// A valid component of these rules and values, switched on and loaded.
    void add(const QString &id, const QByteArray &rules, const QByteArray &values = "{}",
             const QString &name = u"Night Watch"_s)
    {
        QString description = u"A component with enough words in it."_s;
        for (const QString &value : json(values).keys())
            description += u" {"_s + value + u'}';
        const QByteArray manifest = uR"({"format": 1, "id": "%1", "name": "%2", "tagline": "Keeps the Mac up at night",
            "description": {"text": "%3", "values": )"_s.arg(id, name, description)
                                        .toUtf8()
            + values + "}, \"rules\": " + rules + "}";
        writeFile(supportPath(u"Components/components/"_s + id + u"/component.json"_s), manifest);
        store.reload();
        ASSERT_TRUE(store.errors().isEmpty()) << store.errors().first().join(u'\n');
        if (!store.isEnabled(id))
            store.setEnabled(id, true);
    }

    /// Lets the runtime see the machine as it is now, on its next tick.
    void tick(Seconds time = ComponentRuntime::tickInterval) { clock.advance(time); }

    /// The bodies of the notifications posted so far.
    QStringList notices()
    {
        clock.settle();
        QStringList bodies;
        for (const QJsonObject &effect : mac.effects(u"notification.post"_s))
            bodies.append(effect[u"title"].toString() + u": "_s + effect[u"body"].toString());
        return bodies;
    }

    ManualClock clock;
    TestMac mac;
    UserDefaults defaults;
    std::unique_ptr<platform::Machine> machine = platform::makeSimulatedMachine(mac, clock);
    PowerEngine power{*machine, clock, defaults, [] { return true; }};
    ComponentStore store{SupportPaths::baseDirectory(), defaults, clock};
    OrluneNotifications notifications{machine->notifications(), clock};
    ComponentMachineHost host{power, *machine, clock, [this](const QString &title, const QString &body, bool sound) {
                                  notifications.notify(title, body, sound);
                              }};
    ComponentRuntime runtime{store, host, clock};
};

} // namespace

TEST_F(ComponentRuntimeTest, HoldsTheMacWhileTheConditionHoldsAndLetsGoAfter)
{
    add(u"charger"_s, R"([{"keepAwakeWhile": "onCharger"}])");
    tick();
    EXPECT_TRUE(power.isArmed());
    EXPECT_TRUE(power.isAutomaticOwner(u"custom:charger"_s));
    EXPECT_EQ(power.armSource(), u"component Night Watch"_s);
    tick();
    EXPECT_EQ(notices(), QStringList{u"Night Watch: Orlune armed. You can close the lid."_s});

    mac.change(u"onBattery"_s, true);
    tick();
    EXPECT_FALSE(power.isArmed());
    EXPECT_EQ(power.lastEndReason(), u"Night Watch let go"_s);

    // Already armed by someone else: it holds too, but says nothing.
    ASSERT_TRUE(power.arm());
    mac.change(u"onBattery"_s, false);
    tick();
    EXPECT_TRUE(power.isAutomaticOwner(u"custom:charger"_s));
    EXPECT_EQ(notices().size(), 1);
}

TEST_F(ComponentRuntimeTest, ANotificationWithoutPermissionIsOnlyLogged)
{
    mac.change(u"notificationAuthorization"_s, u"denied"_s);
    add(u"charger"_s, R"([{"keepAwakeWhile": "onCharger"}])");
    tick();
    tick();
    EXPECT_TRUE(power.isArmed());
    EXPECT_EQ(notices(), QStringList());
    Diagnostics::drain();
    EXPECT_TRUE(logged(u"notification not delivered: Orlune notification permission is not enabled"_s));
}

TEST_F(ComponentRuntimeTest, AClosedLidRefusesANewArmUntilItOpens)
{
    mac.change(u"lidClosed"_s, true);
    tick(1s);
    add(u"charger"_s, R"([{"keepAwakeWhile": "onCharger"}])");
    tick();
    tick();
    EXPECT_FALSE(power.isArmed());
    mac.change(u"lidClosed"_s, false);
    tick();
    EXPECT_TRUE(power.isArmed());
}

TEST_F(ComponentRuntimeTest, DoesNotReArmAfterTheUserEndedTheSession)
{
    add(u"charger"_s, R"([{"keepAwakeWhile": "onCharger"}])");
    tick();
    power.disarm(u"you"_s);
    tick();
    tick();
    EXPECT_FALSE(power.isArmed());
    mac.change(u"onBattery"_s, true);
    tick();
    mac.change(u"onBattery"_s, false);
    tick();
    EXPECT_TRUE(power.isArmed()) << "released once, it may hold again";
    EXPECT_FALSE(runtime.isStopped(u"charger"_s));
}

TEST_F(ComponentRuntimeTest, StopsAComponentThatLetsGoTooOften)
{
    add(u"flicker"_s, R"([{"keepAwakeWhile": "onCharger"}])");
    for (int letGo = 1; letGo <= 7; ++letGo) {
        mac.change(u"onBattery"_s, false);
        tick();
        ASSERT_TRUE(power.isArmed()) << letGo;
        mac.change(u"onBattery"_s, true);
        tick();
        EXPECT_EQ(runtime.isStopped(u"flicker"_s), letGo == 7) << letGo;
    }
    EXPECT_TRUE(logged(u"component flicker: stopped after repeated let-go"_s));
    mac.change(u"onBattery"_s, false);
    tick();
    EXPECT_FALSE(power.isArmed());

    // Switching it off and on again starts it afresh.
    store.setEnabled(u"flicker"_s, false);
    store.setEnabled(u"flicker"_s, true);
    tick();
    EXPECT_TRUE(power.isArmed());
}

TEST_F(ComponentRuntimeTest, ChangingTheRulesStartsAComponentAfreshButRenamingItDoesNot)
{
    add(u"charger"_s, R"([{"keepAwakeWhile": "onCharger"}])");
    tick();
    const std::optional<Date> armedAt = power.armedAt();
    add(u"charger"_s, R"([{"keepAwakeWhile": "onCharger"}])", "{}", u"Day Watch"_s);
    tick();
    EXPECT_EQ(power.armedAt(), armedAt);
    EXPECT_EQ(power.lastEndReason(), std::nullopt);

    const auto reloads = [] { return logMessages().filter(u"disarmed (component disabled or reloaded)"_s).size(); };
    EXPECT_EQ(reloads(), 0);
    add(u"charger"_s, R"([{"keepAwakeWhile": {"any": ["onCharger"]}}])");
    tick();
    EXPECT_EQ(reloads(), 1);
    EXPECT_TRUE(power.isAutomaticOwner(u"custom:charger"_s)) << "and it holds again at once";
    EXPECT_NE(power.armedAt(), armedAt);

    runtime.stop();
    EXPECT_FALSE(power.isArmed());
    EXPECT_EQ(reloads(), 2);
}

TEST_F(ComponentRuntimeTest, EveryEventFiresOnItsEdge)
{
    struct Case {
        const char *event;
        std::function<void()> cause;
    };
    const auto machineChange = [this](const QByteArray &keys) { return [this, keys] { mac.change(keys); }; };
    const std::vector<Case> cases{
        {"lidClosed", machineChange(R"({"lidClosed": true})")},
        {"lidOpened", machineChange(R"({"lidClosed": false})")},
        {"unplugged", machineChange(R"({"onBattery": true})")},
        {"pluggedIn", machineChange(R"({"onBattery": false})")},
        {"sessionStarted", [this] { ASSERT_TRUE(power.arm(u"you"_s, ArmSessionLifetime::persistent)); }},
        {"closedSessionStarted", machineChange(R"({"lidClosed": true})")},
        {"closedSessionEnded", machineChange(R"({"lidClosed": false})")},
        {"sessionEnded", [this] { power.disarm(u"you"_s); }},
        {"wake", [this] { runtime.didWake(); }},
    };
    QByteArray rules = "[";
    for (const Case &c : cases)
        rules += R"({"on": ")" + QByteArray(c.event) + R"(", "do": [{"notify": ")" + c.event + R"("}]},)";
    rules.chop(1);
    add(u"events"_s, rules + "]");
    tick();
    EXPECT_EQ(notices(), QStringList()) << "what already holds at the start fires nothing";

    QStringList expected;
    for (const Case &c : cases) {
        c.cause();
        tick();
        clock.advance(60s);
        expected.append(u"Night Watch: "_s + QString::fromLatin1(c.event));
        EXPECT_EQ(notices(), expected) << c.event;
    }
}

TEST_F(ComponentRuntimeTest, TimedAndBatteryEventsFireOncePerSessionAndCrossing)
{
    add(u"timed"_s, R"([
        {"on": "closedFor", "after": "wait", "do": [{"endSession": "closed long enough"}]},
        {"on": "sessionFor", "after": 1, "do": [{"notify": "a minute in"}]},
        {"on": "batteryBelow", "below": 20, "when": "onBattery", "do": [{"notify": {"body": "low"}}]}
    ])",
        R"({"wait": {"kind": "minutes", "default": 30}})");
    defaults.set(u"componentValues"_s, json(R"({"timed": {"wait": 10}})"));
    ASSERT_TRUE(power.arm());
    tick(58s);
    EXPECT_EQ(notices(), QStringList());
    tick();
    EXPECT_EQ(notices(), QStringList{u"Night Watch: a minute in"_s});

    mac.change(u"lidClosed"_s, true);
    tick(9min);
    EXPECT_TRUE(power.isArmed());
    tick(2min);
    EXPECT_FALSE(power.isArmed());
    EXPECT_TRUE(logged(u"component timed ended the session: closed long enough"_s));

    mac.change(R"({"lidClosed": false, "onBattery": true, "batteryPercent": 20})");
    tick();
    mac.change(u"batteryPercent"_s, 19);
    tick();
    mac.change(u"batteryPercent"_s, 18);
    tick(60s);
    EXPECT_EQ(notices().last(), u"Night Watch: low"_s);
    EXPECT_EQ(notices().size(), 2);
    mac.change(R"({"batteryPercent": 25, "onBattery": false})");
    tick();
    mac.change(u"batteryPercent"_s, 10);
    tick(60s);
    EXPECT_EQ(notices().size(), 2) << "the crossing was spent while on the charger";
    mac.change(R"({"batteryPercent": 30, "onBattery": true})");
    tick();
    mac.change(u"batteryPercent"_s, 10);
    tick();
    EXPECT_EQ(notices().size(), 3);
}

TEST_F(ComponentRuntimeTest, EveryConditionIsJudgedAgainstTheMac)
{
    const QTime time = QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970(clock.now()) * 1000)).time();
    const int minute = time.hour() * 60 + time.minute();
    const auto window = [](int from, int to) {
        const auto at = [](int m) {
            return u"\"%1:%2\""_s.arg((m / 60) % 24, 2, 10, QChar(u'0')).arg(m % 60, 2, 10, QChar(u'0')).toUtf8();
        };
        return R"({"timeBetween": [)" + at(from) + ", " + at(to) + "]}";
    };
    struct Case {
        QByteArray condition;
        QByteArray machine;
        bool holds;
    };
    const std::vector<Case> cases{
        {window(minute, minute + 2), "{}", true},
        {window(minute + 2, minute + 3), "{}", false},
        {R"("onCharger")", R"({"onBattery": false})", true},
        {R"("onBattery")", R"({"onBattery": false})", false},
        {R"("externalDisplay")", R"({"externalDisplays": 1})", true},
        {R"("externalDisplay")", R"({"externalDisplays": 0})", false},
        {R"({"batteryAbove": 80})", R"({"batteryPercent": 80})", false},
        {R"({"batteryAbove": 80})", R"({"batteryPercent": 81})", true},
        {R"({"batteryBelow": "level"})", R"({"batteryPercent": 20})", false},
        {R"({"batteryBelow": "level"})", R"({"batteryPercent": 19})", true},
        {R"({"batteryAbove": 5})", R"({"hasBattery": false})", false},
        {R"({"appRunning": "apps"})", R"({"applications": [{"pid": 5, "bundleId": "com.example.Build"}]})", true},
        {R"({"appRunning": ["com.other"]})", R"({"applications": [{"pid": 5, "bundleId": "com.example.Build"}]})",
         false},
        {R"({"choiceIs": {"mode": "strict"}})", "{}", true},
        {R"({"choiceIs": {"mode": "loose"}})", "{}", false},
        {R"({"all": ["onCharger", {"not": "onBattery"}]})", "{}", true},
        {R"({"any": ["onBattery", {"not": "onCharger"}]})", "{}", false},
    };
    const QByteArray values = R"({"level": {"kind": "percent", "default": 20},
        "apps": {"kind": "apps", "default": ["com.example.Build"]},
        "mode": {"kind": "choice", "options": ["strict", "loose"], "default": "strict"}})";
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition.toStdString() + " on " + c.machine.toStdString());
        mac.change(R"({"onBattery": false, "batteryPercent": 100, "hasBattery": true, "externalDisplays": 0,
                       "applications": []})");
        mac.change(c.machine);
        const QString id = u"c"_s + QString::number(index++);
        const QByteArray uses = R"({"any": [{"batteryBelow": "level"}, {"appRunning": "apps"},
            {"choiceIs": {"mode": "loose"}}]})";
        add(id,
            "[{\"keepAwakeWhile\": " + c.condition + "}, {\"on\": \"wake\", \"when\": " + uses
                + ", \"do\": [{\"notify\": \"hi\"}]}]",
            values);
        tick();
        tick();
        EXPECT_EQ(power.isAutomaticOwner(ComponentRuntime::owner(id)), c.holds);
        store.setEnabled(id, false);
        power.disarm(u"you"_s);
        tick();
    }
}

// The applications are looked at afresh each time, so a tick sees the ones running then, from the first tick on.
TEST_F(ComponentRuntimeTest, AnApplicationCountsFromTheFirstTickAfterItStartsOrQuits)
{
    const QByteArray building = R"({"applications": [{"pid": 5, "bundleId": "com.example.Build"}]})";
    const QByteArray none = R"({"applications": []})";
    mac.change(building);
    add(u"build"_s, R"([{"keepAwakeWhile": {"appRunning": ["com.example.Build"]}},
        {"on": "unplugged", "when": {"appRunning": ["com.example.Build"]}, "do": [{"notify": "still building"}]}])");
    tick();
    EXPECT_TRUE(power.isAutomaticOwner(u"custom:build"_s)) << "on the first tick";

    mac.change(none);
    tick();
    EXPECT_FALSE(power.isArmed());
    EXPECT_EQ(power.lastEndReason(), u"Night Watch let go"_s);

    mac.change(building);
    mac.change(R"({"onBattery": true})");
    tick();
    EXPECT_TRUE(power.isAutomaticOwner(u"custom:build"_s));
    EXPECT_TRUE(notices().contains(u"Night Watch: still building"_s)) << notices().join(u'\n');
}

TEST_F(ComponentRuntimeTest, ActionsEndTheSessionAndNotifyAtMostOnceAMinute)
{
    add(u"acts"_s,
        R"([{"on": "wake", "do": [{"notify": {"body": "awake"}}, {"notify": "dropped"}, {"endSession": "woke up"}]},
                       {"on": "lidClosed", "do": [{"notify": {"title": "Lid", "body": "closed"}}]}])");
    tick();
    runtime.didWake();
    EXPECT_EQ(notices(), QStringList{u"Night Watch: awake"_s});
    EXPECT_FALSE(logged(u"component acts ended the session: woke up"_s)) << "nothing to end";

    ASSERT_TRUE(power.arm(u"you"_s, ArmSessionLifetime::persistent));
    mac.change(u"lidClosed"_s, true);
    tick();
    EXPECT_EQ(notices().size(), 1) << "within the minute";
    clock.advance(60s);
    runtime.didWake();
    EXPECT_FALSE(power.isArmed());
    EXPECT_TRUE(logged(u"component acts ended the session: woke up"_s));
    EXPECT_EQ(power.lastEndReason(), u"woke up"_s);
    mac.change(u"lidClosed"_s, false);
    tick();
    clock.advance(60s);
    mac.change(u"lidClosed"_s, true);
    tick();
    EXPECT_EQ(notices().last(), u"Lid: closed"_s);
}

TEST_F(ComponentRuntimeTest, TheMacWakingRunsATickAndThenTheWakeRules)
{
    ASSERT_TRUE(machine->sleepNotices().registerForNotices());
    add(u"greeter"_s, R"([{"keepAwakeWhile": "onCharger"}, {"on": "wake", "when": "sessionActive",
                          "do": [{"notify": "good morning"}]}])");
    mac.change(u"wakes"_s, 1);
    clock.settle();
    EXPECT_TRUE(power.isArmed()) << "the tick came first";
    EXPECT_EQ(notices(),
              (QStringList{u"Night Watch: Orlune armed. You can close the lid."_s, u"Night Watch: good morning"_s}));
}

TEST(RuleTime, WindowsMayCrossMidnight)
{
    const auto inside = [](const char *time, const char *start, const char *end) {
        const QTime t = QTime::fromString(QString::fromLatin1(time), u"HH:mm"_s);
        return RuleTime::insideWindow(t.hour() * 60 + t.minute(), QString::fromLatin1(start), QString::fromLatin1(end));
    };
    EXPECT_TRUE(inside("23:30", "22:00", "07:00"));
    EXPECT_TRUE(inside("06:59", "22:00", "07:00"));
    EXPECT_FALSE(inside("07:00", "22:00", "07:00"));
    EXPECT_FALSE(inside("09:00", "09:00", "09:00"));
    EXPECT_TRUE(inside("09:00", "09:00", "09:01"));
    EXPECT_FALSE(inside("09:00", "9", "10:00"));
}

} // namespace orlune::test
