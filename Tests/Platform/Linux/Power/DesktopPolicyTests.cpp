#include "Shared/Foundation/Bundle.h"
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

/// Any user may connect and do anything: Debian's own policies refuse the mock library's control interface.
QByteArray openBusPolicy(const QString &type, const QString &socket)
{
    return (u"<busconfig><type>"_s + type + u"</type><listen>unix:path="_s + socket
            + u"</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
              u"<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/></policy></busconfig>"_s)
        .toUtf8();
}

constexpr uint desktopUser = 65534;
constexpr Seconds suspendTimeout{10};
constexpr int suspendFlag = 4;
constexpr int idleFlag = 8;

/// A GNOME session of its own, run by an unprivileged user as on a laptop: the real gnome-session and gsd-power on a
/// session bus of their own, the login manager and the power daemon (on battery) played on a system bus of its own,
/// and automatic suspend after 10 s of idleness.
class GnomeDesktop {
public:
    GnomeDesktop(const QString &folder, const QString &display) : m_folder(folder), m_display(display)
    {
        prepareFolder();
        startBus(u"system"_s);
        startBus(u"session"_s);
        startMock(u"logind"_s, {});
        startMock(u"upower"_s, {u"-p"_s, u"{\"OnBattery\": true, \"LidIsClosed\": false}"_s});
        asDesktopUser(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(compositorStandIn)});
        asDesktopUser(u"/usr/libexec/gnome-session-binary"_s,
                      {u"--builtin"_s, u"--session=orlune-test"_s, u"--disable-acceleration-check"_s,
                       u"--autostart="_s + m_folder + u"/autostart"_s});
    }

    ~GnomeDesktop()
    {
        for (const QString &type : {u"system"_s, u"session"_s})
            QDBusConnection::disconnectFromBus(m_folder + type);
    }

    /// Orlune as the user runs it in this desktop, with a home of its own.
    QMap<QString, QString> orluneEnvironment() const
    {
        return {{u"HOME"_s, m_folder + u"/orlune"_s},
                {u"DBUS_SYSTEM_BUS_ADDRESS"_s, address(u"system"_s)},
                {u"DBUS_SESSION_BUS_ADDRESS"_s, address(u"session"_s)}};
    }

    bool isReady()
    {
        return owns(m_session, u"org.gnome.SessionManager"_s) && owns(m_system, u"org.freedesktop.login1"_s)
            && owns(m_system, u"org.freedesktop.UPower"_s) && owns(m_session, u"org.gnome.Mutter.IdleMonitor"_s);
    }

    /// gnome-session's answer to whether the flag is inhibited, by anyone.
    std::optional<bool> isInhibited(int flag)
    {
        const QDBusMessage reply =
            m_session.call(QDBusMessage::createMethodCall(u"org.gnome.SessionManager"_s, u"/org/gnome/SessionManager"_s,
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
        const QDBusMessage reply =
            m_session.call(QDBusMessage::createMethodCall(u"org.gnome.SessionManager"_s, u"/org/gnome/SessionManager"_s,
                                                          u"org.gnome.SessionManager"_s, u"GetInhibitors"_s));
        const auto paths = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0).value<QDBusArgument>());
        for (const QDBusObjectPath &path : paths) {
            const auto ask = [&](const QString &method) {
                return m_session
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

    bool suspended()
    {
        const QDBusMessage reply =
            m_system.call(QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                                         u"org.freedesktop.DBus.Mock"_s, u"GetMethodCalls"_s)
                          << u"Suspend"_s);
        const auto calls = reply.arguments().value(0).value<QDBusArgument>();
        calls.beginArray();
        const bool any = !calls.atEnd();
        calls.endArray();
        return any;
    }

    /// The one bounded wait: the power daemon has had its timeout, and a margin, to suspend.
    bool hadItsTimeout() const
    {
        return m_powerDaemonStarted.isValid() && m_powerDaemonStarted.elapsed() > (suspendTimeout + 4s).count() * 1000;
    }

    QString errors()
    {
        QString all;
        for (Program &program : m_programs)
            all += program.errors().right(600);
        return all;
    }

private:
    QString address(const QString &type) const { return u"unix:path="_s + m_folder + u'/' + type + u"_bus"_s; }

    void prepareFolder()
    {
        const QString config = m_folder + u"/home/.config"_s;
        writeFile(config + u"/gnome-session/sessions/orlune-test.session"_s,
                  "[GNOME Session]\nName=Orlune test\nRequiredComponents=\n");
        writeFile(config + u"/glib-2.0/settings/keyfile"_s,
                  "[org/gnome/settings-daemon/plugins/power]\nsleep-inactive-battery-timeout="
                      + QByteArray::number(qint64(suspendTimeout.count()))
                      + "\nsleep-inactive-battery-type='suspend'\n");
        QDir().mkpath(m_folder + u"/autostart"_s);
        QDir().mkpath(m_folder + u"/orlune/Library/Preferences"_s);
        // No built-in component holds the session of its own accord.
        writeFile(m_folder + u"/orlune/Library/Preferences/orlune.app.json"_s, R"({"enabledComponentIDs": []})");
        for (const QString &path : {m_folder + u"/home"_s, m_folder + u"/autostart"_s})
            Program(u"chown"_s, {u"-R"_s, QString::number(desktopUser), path}).finish();
        QFile(m_folder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                       | QFile::WriteOther | QFile::ExeOther);
    }

    void startBus(const QString &type)
    {
        const QString socket = m_folder + u'/' + type + u"_bus"_s;
        const QString config = m_folder + u'/' + type + u".conf"_s;
        writeFile(config, openBusPolicy(type, socket));
        const QStringList arguments{u"--config-file="_s + config, u"--nofork"_s, u"--nopidfile"_s,
                                    u"--print-address=1"_s};
        // The session's own bus is the user's, which gnome-session may then tell of its environment.
        if (type == u"session")
            asDesktopUser(u"dbus-daemon"_s, arguments);
        else
            m_programs.emplace_back(u"dbus-daemon"_s, arguments);
        waitForBusAddress(m_programs.back());
        (type == u"system" ? m_system : m_session) = QDBusConnection::connectToBus(address(type), m_folder + type);
    }

    void startMock(const QString &name, const QStringList &options)
    {
        m_programs.emplace_back(u"/usr/bin/python3"_s,
                                QStringList{u"-m"_s, u"dbusmock"_s, u"--system"_s, u"-t"_s, name} + options,
                                orluneEnvironment());
    }

    void asDesktopUser(const QString &program, const QStringList &arguments)
    {
        const QString home = m_folder + u"/home"_s;
        m_programs.emplace_back(u"setpriv"_s,
                                QStringList{u"--reuid="_s + QString::number(desktopUser),
                                            u"--regid="_s + QString::number(desktopUser), u"--clear-groups"_s, program}
                                    + arguments,
                                QMap<QString, QString>{{u"HOME"_s, home},
                                                       {u"XDG_CONFIG_HOME"_s, home + u"/.config"_s},
                                                       {u"XDG_RUNTIME_DIR"_s, home},
                                                       {u"GSETTINGS_BACKEND"_s, u"keyfile"_s},
                                                       {u"DISPLAY"_s, m_display},
                                                       {u"DBUS_SYSTEM_BUS_ADDRESS"_s, address(u"system"_s)},
                                                       {u"DBUS_SESSION_BUS_ADDRESS"_s, address(u"session"_s)}});
    }

    static bool owns(const QDBusConnection &bus, const QString &name)
    {
        return bus
            .call(QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                 u"org.freedesktop.DBus"_s, u"NameHasOwner"_s)
                  << name)
            .arguments()
            .value(0)
            .toBool();
    }

    QString m_folder;
    QString m_display;
    std::list<Program> m_programs;
    QDBusConnection m_system{QString()};
    QDBusConnection m_session{QString()};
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
    ASSERT_EQ(::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777"), 0);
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
    EXPECT_TRUE(eventually([] { return logged(u"desktop suspend inhibitor refused by the portal (2)"_s); }));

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
