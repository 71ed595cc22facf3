#include "Shared/Foundation/Bundle.h"
#include "Tests/Platform/Linux/Power/DesktopSession.h"
#include "Tests/Platform/Linux/PrivateBus.h"
#include "Tests/Support/Namespaces.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"
#include "Tests/Support/XServer.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>

#include <csignal>
#include <list>
#include <sys/mount.h>
#include <sys/stat.h>

namespace orlune::test {

namespace {

/// The compositor as the power daemon needs it: a user who has been idle since it first asked, so each idle watch
/// fires once its interval has passed, and display resources that answer.
constexpr auto compositorStandIn = R"(
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
CORE = '/org/gnome/Mutter/IdleMonitor/Core'
MONITOR = 'org.gnome.Mutter.IdleMonitor'

class IdleMonitor(dbus.service.Object):
    watches = 0
    @dbus.service.method(MONITOR, out_signature='t')
    def GetIdletime(self):
        return 0
    @dbus.service.method(MONITOR, in_signature='t', out_signature='u')
    def AddIdleWatch(self, interval):
        IdleMonitor.watches += 1
        watch = IdleMonitor.watches
        GLib.timeout_add(int(interval), lambda: self.WatchFired(watch) and False)
        return watch
    @dbus.service.method(MONITOR, out_signature='u')
    def AddUserActiveWatch(self):
        IdleMonitor.watches += 1
        return IdleMonitor.watches
    @dbus.service.method(MONITOR, in_signature='u')
    def RemoveWatch(self, watch):
        pass
    @dbus.service.signal(MONITOR, signature='u')
    def WatchFired(self, watch):
        pass

class Monitors(dbus.service.Object):
    @dbus.service.method('org.freedesktop.DBus.ObjectManager', out_signature='a{oa{sa{sv}}}')
    def GetManagedObjects(self):
        return {CORE: {MONITOR: {}}}

class DisplayConfig(dbus.service.Object):
    @dbus.service.method('org.gnome.Mutter.DisplayConfig',
                         out_signature='ua(uxiiiiiuaua{sv})a(uxiausauaua{sv})a(uxuudu)ii')
    def GetResources(self):
        return (dbus.UInt32(1), dbus.Array([], signature='(uxiiiiiuaua{sv})'),
                dbus.Array([], signature='(uxiausauaua{sv})'), dbus.Array([], signature='(uxuudu)'), 0, 0)

objects = [Monitors(bus, '/org/gnome/Mutter/IdleMonitor'), IdleMonitor(bus, CORE),
           DisplayConfig(bus, '/org/gnome/Mutter/DisplayConfig')]
names = [dbus.service.BusName(name, bus) for name in (MONITOR, 'org.gnome.Mutter.DisplayConfig')]
GLib.MainLoop().run()
)";

constexpr Seconds suspendTimeout{10};
constexpr int suspendFlag = 4;
constexpr int idleFlag = 8;

/// GNOME in a desktop session of its own: the real gnome-session and gsd-power, with automatic suspend after 10 s
/// of idleness.
class GnomeDesktop {
public:
    GnomeDesktop(const QString &folder, const QString &display) : m_session(folder, display)
    {
        m_session.writeUserFile(u".config/gnome-session/sessions/orlune-test.session"_s,
                                "[GNOME Session]\nName=Orlune test\nRequiredComponents=\n");
        m_session.writeUserFile(u".config/glib-2.0/settings/keyfile"_s,
                                "[org/gnome/settings-daemon/plugins/power]\nsleep-inactive-battery-timeout="
                                    + QByteArray::number(qint64(suspendTimeout.count()))
                                    + "\nsleep-inactive-battery-type='suspend'\n");
        const QString autostart = m_session.userFolder(u"autostart"_s);
        asDesktopUser(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(compositorStandIn)});
        asDesktopUser(u"/usr/libexec/gnome-session-binary"_s,
                      {u"--builtin"_s, u"--session=orlune-test"_s, u"--disable-acceleration-check"_s,
                       u"--autostart="_s + autostart});
    }

    QMap<QString, QString> orluneEnvironment() const { return m_session.orluneEnvironment(); }

    bool isReady()
    {
        return owns(m_session.sessionBus(), u"org.gnome.SessionManager"_s)
            && owns(m_session.systemBus(), u"org.freedesktop.login1"_s)
            && owns(m_session.systemBus(), u"org.freedesktop.UPower"_s)
            && owns(m_session.sessionBus(), u"org.gnome.Mutter.IdleMonitor"_s);
    }

    /// gnome-session's answer to whether the flag is inhibited, by anyone.
    std::optional<bool> isInhibited(int flag)
    {
        const QDBusMessage reply = m_session.sessionBus().call(
            QDBusMessage::createMethodCall(u"org.gnome.SessionManager"_s, u"/org/gnome/SessionManager"_s,
                                           u"org.gnome.SessionManager"_s, u"IsInhibited"_s)
            << uint(flag));
        if (reply.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        return reply.arguments().value(0).toBool();
    }

    /// What gnome-session lists of its inhibitors, as the desktop shows them: application, reason and flags.
    QStringList inhibitors()
    {
        QStringList listed;
        QDBusConnection &bus = m_session.sessionBus();
        const QDBusMessage reply =
            bus.call(QDBusMessage::createMethodCall(u"org.gnome.SessionManager"_s, u"/org/gnome/SessionManager"_s,
                                                    u"org.gnome.SessionManager"_s, u"GetInhibitors"_s));
        const auto paths = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0).value<QDBusArgument>());
        for (const QDBusObjectPath &path : paths) {
            const auto ask = [&](const QString &method) {
                return bus
                    .call(QDBusMessage::createMethodCall(u"org.gnome.SessionManager"_s, path.path(),
                                                         u"org.gnome.SessionManager.Inhibitor"_s, method))
                    .arguments()
                    .value(0);
            };
            listed.append(ask(u"GetAppId"_s).toString() + u" | "_s + ask(u"GetReason"_s).toString() + u" | "_s
                          + QString::number(ask(u"GetFlags"_s).toUInt()));
        }
        return listed;
    }

    void startPowerDaemon()
    {
        m_powerDaemonStarted.start();
        asDesktopUser(u"/usr/libexec/gsd-power"_s, {});
    }

    bool suspended() { return m_session.suspends() > 0; }

    /// The one bounded wait: the power daemon has had its timeout, and a margin, to suspend.
    bool hadItsTimeout() const
    {
        return m_powerDaemonStarted.isValid() && m_powerDaemonStarted.elapsed() > (suspendTimeout + 4s).count() * 1000;
    }

    QString errors() { return m_session.errors(); }

private:
    void asDesktopUser(const QString &program, const QStringList &arguments)
    {
        m_session.asDesktopUser(program, arguments, {{u"GSETTINGS_BACKEND"_s, u"keyfile"_s}});
    }

    static bool owns(const QDBusConnection &bus, const QString &name) { return DesktopSession::owns(bus, name); }

    DesktopSession m_session;
    QElapsedTimer m_powerDaemonStarted;
};

/// What gnome-session must list while Orlune is armed: Orlune by its desktop entry, and why; suspend only.
const QStringList armedInhibitors{u"orlune | Orlune: keeping the computer awake | 4"_s};

TEST(DesktopPolicy, GnomeSuspendsAnIdleLaptopUnlessOrluneIsArmed)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    // gnome-session asks the login manager for seats, and its sockets and the X server's go where this machine's
    // would: /run and /tmp of their own.
    ASSERT_EQ(::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755"), 0);
    QDir().mkpath(u"/run/systemd/seats"_s);
    Disk::replaceTemporaryFolder();
    // Only root may make the folder of the session's sockets.
    ASSERT_EQ(::mkdir("/tmp/.ICE-unix", 01777), 0);
    ASSERT_EQ(::chmod("/tmp/.ICE-unix", 01777), 0);
    XServer screen;
    ASSERT_FALSE(screen.display().isEmpty()) << screen.errors();

    // Side by side, as each waits out the same timeout.
    enum Case { nothingHeld, armed, disarmed, quit, killed };
    const QStringList names{u"nothing held"_s, u"armed"_s, u"disarmed"_s, u"quit"_s, u"killed"_s};
    std::list<GnomeDesktop> desktops;
    for (const QString &name : names)
        desktops.emplace_back(u"/run/"_s + QString(name).replace(u' ', u'-'), screen.display());
    auto desktop = [&](Case which) -> GnomeDesktop & { return *std::next(desktops.begin(), which); };
    ASSERT_TRUE(eventually([&] {
        return std::all_of(desktops.begin(), desktops.end(), [](GnomeDesktop &each) { return each.isReady(); });
    })) << desktop(nothingHeld).errors();

    std::map<Case, Program> orlunes;
    for (const Case which : {armed, disarmed, quit, killed}) {
        orlunes.try_emplace(which, Bundle::current().application(), QStringList{u"orlune://arm"_s},
                            desktop(which).orluneEnvironment());
    }
    for (const Case which : {armed, disarmed, quit, killed}) {
        ASSERT_TRUE(eventually([&] { return desktop(which).inhibitors() == armedInhibitors; }))
            << names[which] << ": " << desktop(which).inhibitors().join(u", ");
        // The displays of an armed, closed laptop must still sleep and lock.
        EXPECT_EQ(desktop(which).isInhibited(idleFlag), false);
    }
    Program(Bundle::current().application(), {u"orlune://disarm"_s}, desktop(disarmed).orluneEnvironment()).finish();
    orlunes.at(quit).sendSignal(SIGTERM);
    EXPECT_EQ(orlunes.at(quit).finish(), 0);
    orlunes.at(killed).sendSignal(SIGKILL);
    orlunes.at(killed).finish();
    for (const Case which : {nothingHeld, disarmed, quit, killed}) {
        EXPECT_TRUE(eventually([&] { return desktop(which).isInhibited(suspendFlag) == false; })) << names[which];
    }

    for (GnomeDesktop &each : desktops)
        each.startPowerDaemon();
    for (const Case which : {nothingHeld, disarmed, quit, killed}) {
        EXPECT_TRUE(eventually([&] { return desktop(which).suspended(); }, suspendTimeout + 15s))
            << names[which] << ": " << desktop(which).errors();
    }
    // The others started their power daemons at the same time; a slow start is waited out with them.
    QElapsedTimer sinceTheOthersSuspended;
    sinceTheOthersSuspended.start();
    ASSERT_TRUE(eventually([&] { return desktop(armed).hadItsTimeout() && sinceTheOthersSuspended.elapsed() > 3000; },
                           suspendTimeout + 15s));
    EXPECT_FALSE(desktop(armed).suspended());
    EXPECT_TRUE(orlunes.at(armed).isRunning());
}

/// A desktop without gnome-session whose power manager and screen saver offer inhibitors (KDE's, Xfce's): each
/// hands out cookies 1, 2, … and records what it is called with.
class FreedesktopInhibitors : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus.startTemplate(u"logind"_s, u"org.freedesktop.login1"_s);
        bus.startTemplate(u"upower"_s, u"org.freedesktop.UPower"_s);
        for (const auto &[service, path] : services.asKeyValueRange()) {
            const QString interface = service == powerManager ? powerManager + u".Inhibit"_s : service;
            bus.startService(service, path, interface, false);
            bus.python(u"mock = dbus.Interface(bus.get_object('%1', '%2'), 'org.freedesktop.DBus.Mock')\n"
                       "mock.AddMethod('', 'Inhibit', 'ss', 'u', 'self.cookies = getattr(self, \"cookies\", 0) + 1; "
                       "ret = dbus.UInt32(self.cookies)')\n"
                       "mock.AddMethod('', 'UnInhibit', 'u', '', '')\n"_s.arg(service, path));
        }
    }

    /// Every call of the method on the service, its arguments joined.
    QStringList calls(const QString &service, const QString &method)
    {
        const QString path = services.value(service);
        const QString printed =
            bus.python(u"mock = dbus.Interface(bus.get_object('%1', '%2'), 'org.freedesktop.DBus.Mock')\n"
                       "for _, args in mock.GetMethodCalls('%3'): print(' | '.join(str(a) for a in args))\n"_s.arg(
                           service, path, method));
        QStringList lines = printed.split(u'\n', Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    }

    const QString powerManager = u"org.freedesktop.PowerManagement"_s;
    const QString screenSaver = u"org.freedesktop.ScreenSaver"_s;
    const QMap<QString, QString> services{{powerManager, u"/org/freedesktop/PowerManagement/Inhibit"_s},
                                          {screenSaver, u"/org/freedesktop/ScreenSaver"_s}};
    PrivateBus bus;
};

TEST_F(FreedesktopInhibitors, KeepAwakeHoldsSuspendAndTheDisplayAndAnArmedSessionOnlySuspend)
{
    // Keep Awake starts by itself with the lid open, and takes its two assertions.
    writeFile(homePath(u"Library/Preferences/orlune.app.json"_s), R"({"enabledComponentIDs": ["keepAwake"]})");
    Program orlune(Bundle::current().application(), {u"orlune://arm"_s});
    const QStringList suspendHeld{u"Orlune | Orlune: keeping the computer awake"_s,
                                  u"Orlune | Orlune: lid-open Keep Awake"_s};
    EXPECT_TRUE(eventually([&] { return calls(powerManager, u"Inhibit"_s) == suspendHeld; }))
        << calls(powerManager, u"Inhibit"_s).join(u", ");
    EXPECT_TRUE(eventually([&] {
        return calls(screenSaver, u"Inhibit"_s) == QStringList{u"Orlune | Orlune: lid-open Keep Awake display"_s};
    })) << calls(screenSaver, u"Inhibit"_s).join(u", ");
    EXPECT_TRUE(eventually([] { return logged(u"desktop suspend inhibitor held by the power manager"_s); }));
    EXPECT_TRUE(eventually([] { return logged(u"desktop idle inhibitor held by the screen saver"_s); }));

    // The end of the session ends Keep Awake too, and every cookie is given back.
    Program(Bundle::current().application(), {u"orlune://disarm"_s}).finish();
    EXPECT_TRUE(eventually([&] {
        return calls(powerManager, u"UnInhibit"_s) == QStringList{u"1"_s, u"2"_s};
    })) << calls(powerManager, u"UnInhibit"_s).join(u", ");
    EXPECT_TRUE(eventually([&] { return calls(screenSaver, u"UnInhibit"_s) == QStringList{u"1"_s}; }))
        << calls(screenSaver, u"UnInhibit"_s).join(u", ");
    EXPECT_EQ(calls(screenSaver, u"Inhibit"_s).size(), 1) << "an armed session lets the displays sleep";
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

TEST_F(FreedesktopInhibitors, AnInhibitorGivenBackBeforeItsDesktopAnsweredIsGivenBackWhenItDoes)
{
    bus.python(u"mock = dbus.Interface(bus.get_object('%1', '%2'), 'org.freedesktop.DBus.Mock')\n"
               "mock.AddMethod('', 'Inhibit', 'ss', 'u', 'import time; time.sleep(3); ret = dbus.UInt32(7)')\n"_s.arg(
                   powerManager, services.value(powerManager)));
    writeFile(homePath(u"Library/Preferences/orlune.app.json"_s), R"({"enabledComponentIDs": []})");

    Program orlune(Bundle::current().application(), {u"orlune://arm"_s});
    ASSERT_TRUE(eventually([] { return logged(u"armed"_s); }));
    Program(Bundle::current().application(), {u"orlune://disarm"_s}).finish();
    EXPECT_TRUE(eventually([&] { return calls(powerManager, u"UnInhibit"_s) == QStringList{u"7"_s}; }))
        << calls(powerManager, u"UnInhibit"_s).join(u", ");
    EXPECT_TRUE(logged(u"disarmed (you)"_s));
    EXPECT_FALSE(logged(u"desktop suspend inhibitor held by the power manager"_s)) << "it was never held for long";
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

/// A power manager that offers its inhibitor as soon as its name is there, as real ones do, and prints each call.
constexpr auto powerManagerStandIn = R"(
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
INHIBIT = 'org.freedesktop.PowerManagement.Inhibit'

class Inhibitor(dbus.service.Object):
    cookies = 0
    @dbus.service.method(INHIBIT, in_signature='ss', out_signature='u')
    def Inhibit(self, application, reason):
        Inhibitor.cookies += 1
        print('Inhibit', reason, flush=True)
        return Inhibitor.cookies
    @dbus.service.method(INHIBIT, in_signature='u')
    def UnInhibit(self, cookie):
        print('UnInhibit', cookie, flush=True)

inhibitor = Inhibitor(bus, '/org/freedesktop/PowerManagement/Inhibit')
name = dbus.service.BusName('org.freedesktop.PowerManagement', bus)
GLib.MainLoop().run()
)";

TEST(DesktopPolicy, APowerManagerThatStartsOrStartsAgainWhileArmedIsAskedThen)
{
    PrivateBus bus;
    bus.startTemplate(u"logind"_s, u"org.freedesktop.login1"_s);
    writeFile(homePath(u"Library/Preferences/orlune.app.json"_s), R"({"enabledComponentIDs": []})");
    std::optional<Program> powerManager;
    const auto startPowerManager = [&] {
        powerManager.emplace(u"/usr/bin/python3"_s, QStringList{u"-c"_s, QString::fromUtf8(powerManagerStandIn)});
    };
    const auto inhibits = [&] { return powerManager->output().count(u"Inhibit Orlune: keeping the computer awake"_s); };
    const QString held = u"desktop suspend inhibitor held by the power manager"_s;

    Program orlune(Bundle::current().application(), {u"orlune://arm"_s});
    ASSERT_TRUE(eventually([] { return logged(u"desktop suspend inhibitor unavailable: the session offers none"_s); }));
    startPowerManager();
    EXPECT_TRUE(eventually([&] { return inhibits() == 1; })) << powerManager->output();
    EXPECT_TRUE(eventually([&] { return logMessages().count(held) == 1; }));

    // Started again, it knows nothing of the cookie it gave.
    powerManager.reset();
    startPowerManager();
    EXPECT_TRUE(eventually([&] { return inhibits() == 1; })) << powerManager->output();
    EXPECT_TRUE(eventually([&] { return logMessages().count(held) == 2; })) << logMessages().join(u'\n');
    Program(Bundle::current().application(), {u"orlune://disarm"_s}).finish();
    EXPECT_TRUE(eventually([&] { return powerManager->output().contains(u"UnInhibit 1"_s); }))
        << powerManager->output();
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

TEST(DesktopPolicy, ThePortalIsTheLastResortAndARequestItsDesktopRefusedIsNotClosed)
{
    PrivateBus bus;
    bus.startTemplate(u"logind"_s, u"org.freedesktop.login1"_s);
    const QString portal = u"org.freedesktop.portal.Desktop"_s;
    bus.startService(portal, u"/org/freedesktop/portal/desktop"_s, u"org.freedesktop.portal.Inhibit"_s, false);
    // Each request is an object of its own, which records whether it was closed.
    bus.python(u"mock = dbus.Interface(bus.get_object('org.freedesktop.portal.Desktop', "
               "'/org/freedesktop/portal/desktop'), 'org.freedesktop.DBus.Mock')\n"
               "mock.AddMethod('', 'Inhibit', 'sua{sv}', 'o', 'self.requests = getattr(self, \"requests\", 0) + 1; "
               "path = \"/org/freedesktop/portal/desktop/request/1/t%d\" % self.requests; "
               "self.AddObject(path, \"org.freedesktop.portal.Request\", {}, [(\"Close\", \"\", \"\", \"\")]); "
               "ret = dbus.ObjectPath(path)')\n"_s);
    const auto request = [](int number) {
        return u"/org/freedesktop/portal/desktop/request/1/t"_s + QString::number(number);
    };
    const auto closed = [&](int number) {
        return bus.python(
                      u"mock = dbus.Interface(bus.get_object('org.freedesktop.portal.Desktop', '%1'), "
                      "'org.freedesktop.DBus.Mock')\nprint(len(mock.GetMethodCalls('Close')))\n"_s.arg(request(number)))
                   .trimmed()
            == u"1";
    };
    writeFile(homePath(u"Library/Preferences/orlune.app.json"_s), R"({"enabledComponentIDs": []})");

    Program orlune(Bundle::current().application(), {u"orlune://arm"_s});
    ASSERT_TRUE(eventually(
        [] { return logged(u"desktop suspend inhibitor asked of the portal, which does not confirm it"_s); }));
    bus.python(
        u"mock = dbus.Interface(bus.get_object('org.freedesktop.portal.Desktop', '%1'), "
        "'org.freedesktop.DBus.Mock')\n"
        "mock.EmitSignal('org.freedesktop.portal.Request', 'Response', 'ua{sv}', [dbus.UInt32(2), dbus.Dictionary({}, signature='sv')])\n"_s
            .arg(request(1)));
    EXPECT_TRUE(eventually(
        [] { return logged(u"desktop suspend inhibitor refused by the portal (2: ended by the desktop)"_s); }));

    Program(Bundle::current().application(), {u"orlune://disarm"_s}).finish();
    Program(Bundle::current().application(), {u"orlune://arm"_s}).finish();
    Program(Bundle::current().application(), {u"orlune://disarm"_s}).finish();
    EXPECT_TRUE(eventually([&] { return closed(2); }));
    EXPECT_FALSE(closed(1));
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

TEST(DesktopPolicy, ADesktopWithoutInhibitorsArmsAsBeforeAndSaysSoOnce)
{
    PrivateBus bus;
    bus.startTemplate(u"logind"_s, u"org.freedesktop.login1"_s);
    writeFile(homePath(u"Library/Preferences/orlune.app.json"_s), R"({"enabledComponentIDs": []})");
    const QString none = u"desktop suspend inhibitor unavailable: the session offers none"_s;

    Program orlune(Bundle::current().application(), {u"orlune://arm"_s});
    EXPECT_TRUE(eventually([&] { return logged(none); }));
    Program(Bundle::current().application(), {u"orlune://disarm"_s}).finish();
    Program(Bundle::current().application(), {u"orlune://arm"_s}).finish();
    Program(Bundle::current().application(), {u"orlune://status"_s}).finish();
    EXPECT_TRUE(eventually([] { return logged(u"status: Armed. Close the lid."_s); }));
    EXPECT_EQ(logMessages().count(u"armed"_s), 2);
    EXPECT_EQ(logMessages().count(none), 1);
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

} // namespace

} // namespace orlune::test
