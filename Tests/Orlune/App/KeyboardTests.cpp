#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Keyboard/CapsLockLight.h"
#include "Orlune/Power/Keyboard/CleaningLockController.h"
#include "Tests/Orlune/App/ClosedLidTest.h"

namespace orlune::test {

namespace {

class KeyboardTest : public ClosedLidTest {
protected:
    void press(const QString &kind, int keyCode = 53)
    {
        QJsonArray events = mac.value(u"inputEvents").toArray();
        events.append(QJsonObject{{u"kind"_s, kind}, {u"keyCode"_s, keyCode}});
        mac.change(u"inputEvents"_s, events);
    }

    bool blocked() const { return mac.value(u"inputBlocked").toBool(); }
};

TEST_F(KeyboardTest, CapsLockArmsAndDisarmsAndItsLightGoesOutWithTheClosedLid)
{
    switched.enabled = {u"capsLock"_s};
    defaults.set(u"capsLockOneClose"_s, false);
    launch();
    EXPECT_TRUE(logged(u"caps lock switch watching (currently off)"_s));
    mac.change(u"capsLock"_s, true);
    clock.advance(100ms);
    ASSERT_TRUE(app->power->isArmed());
    EXPECT_EQ(app->power->armSource(), u"Caps Lock");
    EXPECT_FALSE(app->power->policy().shouldEndOnLidOpen());

    mac.change(u"capsLock"_s, false);
    clock.advance(100ms);
    EXPECT_FALSE(app->power->isArmed());
    EXPECT_EQ(app->power->lastEndReason(), u"Caps Lock turned off");

    // A session that ends with its lid closed puts the light out, and that write is not taken for the user's.
    mac.change(u"capsLock"_s, true);
    clock.advance(100ms);
    closeLid();
    app->power->disarm(u"the battery reached 20%"_s);
    EXPECT_EQ(mac.value(u"capsLock"), false);
    clock.advance(1s);
    EXPECT_FALSE(app->power->isArmed());
    EXPECT_TRUE(logged(u"caps lock native requested=false set=0 read=0 actual=false verified=true"_s));
}

TEST_F(KeyboardTest, CapsLockTakesOverASessionAndIsIgnoredBehindAPasswordField)
{
    switched.enabled = {u"capsLock"_s};
    launch();
    open(u"orlune://arm"_s);
    mac.change(u"capsLock"_s, true);
    clock.advance(100ms);
    EXPECT_EQ(app->power->armSource(), u"Caps Lock");
    EXPECT_TRUE(logged(u"caps lock took over the armed session"_s));

    mac.change(u"secureInput"_s, true);
    mac.change(u"capsLock"_s, false);
    clock.advance(100ms);
    mac.change(u"secureInput"_s, false);
    clock.advance(1s);
    EXPECT_TRUE(app->power->isArmed()) << "taken in silently, then and later";

    // The user's own disarm with the light on puts it out.
    mac.change(u"capsLock"_s, true);
    clock.advance(100ms);
    open(u"orlune://disarm"_s);
    EXPECT_EQ(mac.value(u"capsLock"), false);
}

TEST_F(KeyboardTest, CapsLockIsReadFromTheKeyboardWhenItsConnectionFailsAndIgnoredWhileOff)
{
    mac.setFault(u"capsLock.connect"_s, u"fail"_s);
    mac.change(u"capsLock"_s, true);
    launch();
    EXPECT_TRUE(app->capsLock->isLit());
    app->capsLock->startWatching();
    EXPECT_FALSE(app->capsLock->set(false));
    EXPECT_TRUE(logged(u"caps lock unavailable: no IOHIDSystem connection"_s));
    mac.change(u"capsLock"_s, false);
    clock.advance(100ms);
    EXPECT_FALSE(app->power->isArmed()) << "the component is off";
    app->capsLock->stopWatching();
    EXPECT_FALSE(app->capsLock->set(true));
    EXPECT_TRUE(logged(u"caps lock change skipped: component is off"_s));
}

TEST_F(KeyboardTest, TheCleaningLockSwallowsInputUntilEscapeIsHeldForThreeSeconds)
{
    launch();
    CleaningLockController &lock = *app->cleaningLock;
    int unlocked = 0;
    QObject::connect(&lock, &CleaningLockController::unlocked, [&] { ++unlocked; });
    ASSERT_TRUE(lock.begin(60));
    EXPECT_TRUE(lock.isActive());
    EXPECT_TRUE(blocked());

    press(u"keyDown"_s);
    clock.advance(1s);
    press(u"keyDown"_s); // the key repeats: the first press counts
    clock.advance(1.8s);
    press(u"keyUp"_s);
    clock.advance(1s);
    EXPECT_TRUE(lock.isActive()) << "released after 2.8 s";

    press(u"keyDown"_s);
    clock.advance(2.9s);
    EXPECT_TRUE(lock.isActive());
    clock.advance(0.2s);
    EXPECT_FALSE(lock.isActive());
    EXPECT_FALSE(blocked());
    EXPECT_EQ(unlocked, 1);
}

TEST_F(KeyboardTest, InputComesBackAtTheDeadlineEvenWhileTheMainThreadStandsStill)
{
    launch();
    CleaningLockController &lock = *app->cleaningLock;
    ASSERT_TRUE(lock.begin(1));
    // The hand-driven clock does not move, so no tick ends the lock: only the safety thread can.
    EXPECT_TRUE(eventually([&] { return !blocked(); }, 10s));
    EXPECT_FALSE(lock.isActive());
}

TEST_F(KeyboardTest, TheCleaningLockEndsAtItsDeadlineAndNeverLocksWhereItCannot)
{
    launch();
    CleaningLockController &lock = *app->cleaningLock;
    int unlocked = 0;
    QObject::connect(&lock, &CleaningLockController::unlocked, [&] { ++unlocked; });
    EXPECT_EQ(CleaningLockController::countdownText(300),
              u"Cleaning Lock \u2014 300s\nHold Esc for 3 seconds to finish"_s);

    ASSERT_TRUE(lock.begin(0));
    clock.advance(0.9s);
    EXPECT_TRUE(lock.isActive());
    clock.advance(0.2s);
    EXPECT_FALSE(lock.isActive()) << "0 s is clamped to 1 s";

    // A new lock ends the old one, whose aftermath is then not shown.
    ASSERT_TRUE(lock.begin(1000));
    ASSERT_TRUE(lock.begin(5));
    clock.advance(1ms);
    EXPECT_EQ(unlocked, 1);
    mac.change(u"inputGrabTaken"_s, true);
    clock.advance(1ms);
    EXPECT_FALSE(lock.isActive()) << "the system took the grab away";
    EXPECT_EQ(unlocked, 2);

    const std::vector<std::pair<QByteArray, QString>> refusals{
        {R"({"accessibilityTrusted": false})", u"Accessibility access is missing"_s},
        {R"({"faults": {"input.grab": "fail"}})", u"macOS refused the input blocker."_s},
        {R"({"faults": {"input.enable": "fail"}})", u"The input blocker did not become active."_s},
    };
    for (const auto &[machine, reason] : refusals) {
        mac.change(QByteArray(R"({"accessibilityTrusted": true, "faults": {}})"));
        mac.change(machine);
        EXPECT_FALSE(lock.begin(30));
        EXPECT_TRUE(lock.failureReason().startsWith(reason)) << lock.failureReason();
        EXPECT_TRUE(lock.failureReason().contains(u"keyboard is not locked"_s));
        EXPECT_FALSE(blocked());
    }
    clock.advance(1ms);
    EXPECT_EQ(unlocked, 3) << "only the grab that did not become active had been made";
}

} // namespace

} // namespace orlune::test
