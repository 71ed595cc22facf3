#include "Orlune/Power/Keyboard/CapsLockLight.h"
#include "Orlune/Power/Keyboard/CleaningLockController.h"
#include "Platform/Linux/Input/LinuxInput.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"
#include "Tests/Support/XServer.h"

namespace orlune::test {

namespace {

/// A display and keyboard of the test's own, driven by xdotool.
class X11Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = server.display();
        ASSERT_FALSE(display.isEmpty()) << server.errors();
        qputenv("DISPLAY", display.toLatin1());
        // The server answers only once it has set up its keyboard.
        ASSERT_TRUE(eventually([&] { return xdotool({u"getmouselocation"_s}) == 0; }, 20s));
    }

    void TearDown() override { qunsetenv("DISPLAY"); }

    int xdotool(const QStringList &arguments)
    {
        return Program(u"xdotool"_s, arguments, {{u"DISPLAY"_s, display}}).finish();
    }

    QString display;
    XServer server{{640, 480}};
    ManualClock clock;
};

TEST_F(X11Input, CapsLockIsSeenAndSetThroughTheKeyboardExtension)
{
    platform::LinuxCapsLockKey key;
    CapsLockLight light(key, clock);
    std::vector<bool> changes;
    QObject::connect(&light, &CapsLockLight::changed, [&](bool lit) { changes.push_back(lit); });
    light.startWatching();
    EXPECT_FALSE(light.isLit());

    ASSERT_EQ(xdotool({u"key"_s, u"Caps_Lock"_s}), 0);
    EXPECT_TRUE(eventually([&] {
        clock.advance(100ms);
        return !changes.empty();
    }));
    EXPECT_EQ(changes, std::vector{true});

    // Our own write is checked by reading it back, and is not taken for the user's.
    EXPECT_TRUE(light.set(false));
    EXPECT_FALSE(light.isLit());
    clock.advance(1s);
    EXPECT_EQ(changes, std::vector{true});
}

TEST_F(X11Input, CapsLockFollowsTheServersEventsOnOneConnectionWithoutAsking)
{
    const qint64 self = QCoreApplication::applicationPid();
    platform::LinuxCapsLockKey key;
    CapsLockLight light(key, clock);
    std::vector<bool> changes;
    QObject::connect(&light, &CapsLockLight::changed, [&](bool lit) { changes.push_back(lit); });
    light.startWatching();
    ASSERT_TRUE(key.tellsChanges());

    // The switch's clock stands still: only the server's events can tell of the changes.
    for (const auto &seen : {std::vector{true}, std::vector{true, false}, std::vector{true, false, true}}) {
        ASSERT_EQ(xdotool({u"key"_s, u"Caps_Lock"_s}), 0);
        EXPECT_TRUE(eventually([&] { return changes == seen; }));
    }
    EXPECT_TRUE(light.isLit());
    EXPECT_TRUE(light.set(false));
    for (int tick = 0; tick < 100; ++tick)
        clock.advance(100ms);
    EXPECT_FALSE(light.isLit());
    EXPECT_EQ(changes.size(), 3u) << "our own write is not the user's";
    EXPECT_TRUE(eventually([&] { return server.connectionsFrom(self) >= 1; }));
    EXPECT_EQ(server.connectionsFrom(self), 1) << "ten seconds of watching and reading on the one connection";
}

TEST_F(X11Input, CapsLockOutlivesItsServerAndFallsBackToTheKeyboardsLight)
{
    platform::LinuxCapsLockKey key;
    CapsLockLight light(key, clock);
    light.startWatching();
    ASSERT_EQ(xdotool({u"key"_s, u"Caps_Lock"_s}), 0);
    ASSERT_TRUE(eventually([&] { return light.isLit(); }));

    server.kill();
    // The process lives on, and the switch reads what the machine still shows: here there is no light to read.
    EXPECT_TRUE(eventually([&] { return !key.tellsChanges(); }));
    EXPECT_FALSE(light.isLit());
    clock.advance(1s);
    EXPECT_FALSE(light.set(true));
    light.stopWatching();
}

TEST_F(X11Input, AGrabTakesEveryKeyAndHeldKeysRepeatWithoutARelease)
{
    platform::LinuxInputBlocker blocker;
    EXPECT_EQ(blocker.checkListening(), platform::InputBlocker::ListenCheck::works);
    const auto grab = blocker.grab();
    ASSERT_TRUE(grab);
    ASSERT_TRUE(grab->enable());
    std::vector<std::pair<platform::InputGrab::Event::Kind, int>> events;
    QObject::connect(grab.get(), &platform::InputGrab::received,
                     [&](const platform::InputGrab::Event &event) { events.emplace_back(event.kind, event.keyCode); });

    // Nobody else gets the keyboard meanwhile.
    const auto other = blocker.grab();
    EXPECT_FALSE(other->enable());

    using Kind = platform::InputGrab::Event::Kind;
    ASSERT_EQ(xdotool({u"keydown"_s, u"Escape"_s}), 0);
    EXPECT_TRUE(eventually(
        [&] {
            return std::ranges::count(events, std::pair{Kind::keyDown, 53}) >= 3;
        },
        10s))
        << "the server repeats a held key";
    EXPECT_EQ(std::ranges::count(events, std::pair{Kind::keyUp, 53}), 0);
    ASSERT_EQ(xdotool({u"keyup"_s, u"Escape"_s}), 0);
    EXPECT_TRUE(eventually([&] { return std::ranges::count(events, std::pair{Kind::keyUp, 53}) == 1; }));

    grab->disable();
    EXPECT_TRUE(other->enable());
    other->disable();
}

TEST_F(X11Input, EscapeHeldForThreeSecondsEndsTheCleaningLock)
{
    platform::LinuxInputBlocker blocker;
    CleaningLockController lock(blocker, clock, [] { return true; });
    ASSERT_TRUE(lock.begin(30));
    const auto other = blocker.grab();
    EXPECT_FALSE(other->enable()) << "the keyboard is held by the lock";

    const Date pressed = clock.now();
    ASSERT_EQ(xdotool({u"keydown"_s, u"Escape"_s}), 0);
    EXPECT_TRUE(eventually([&] {
        clock.advance(50ms);
        return !lock.isActive();
    }));
    EXPECT_GE(clock.now() - pressed, 3s);
    EXPECT_LT(clock.now() - pressed, 10s) << "ended by Escape, long before its deadline";
    xdotool({u"keyup"_s, u"Escape"_s});
    EXPECT_TRUE(other->enable());
    other->disable();
}

} // namespace

} // namespace orlune::test
