#include "Shared/Foundation/Bundle.h"
#include "Tests/Platform/Linux/PrivateBus.h"
#include "Tests/Support/Namespaces.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QFile>

#include <csignal>
#include <unistd.h>

namespace orlune::test {

namespace {

/// A bus of the test's own that stands for the system bus, with the power daemon and the login manager played by
/// python-dbusmock's templates.
class MockedSystemBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The components that are on by default would arm by themselves.
        QFile preferences(homePath(u"Library/Preferences/orlune.app.json"_s));
        writeFile(preferences.fileName(), R"({"enabledComponentIDs": []})");
        bus.emplace(u"dbus-daemon"_s,
                    QStringList{u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s,
                                u"--address="_s + address});
        waitForBusAddress(*bus);
        connection.emplace(QDBusConnection::connectToBus(address, u"mocked system bus"_s));
        ASSERT_TRUE(connection->isConnected());
        upower.emplace(u"/usr/bin/python3"_s,
                       QStringList{u"-m"_s, u"dbusmock"_s, u"--system"_s, u"-t"_s, u"upower"_s, u"-p"_s,
                                   u"{\"OnBattery\": false, \"LidIsClosed\": false}"_s},
                       environment);
        logind.emplace(u"/usr/bin/python3"_s, QStringList{u"-m"_s, u"dbusmock"_s, u"--system"_s, u"-t"_s, u"logind"_s},
                       environment);
        ASSERT_TRUE(eventually([&] {
            return owned(u"org.freedesktop.UPower"_s) && owned(u"org.freedesktop.login1"_s);
        })) << upower->errors()
            << logind->errors();
    }

    void TearDown() override { QDBusConnection::disconnectFromBus(u"mocked system bus"_s); }

    bool owned(const QString &name)
    {
        const QDBusMessage reply =
            connection->call(QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                            u"org.freedesktop.DBus"_s, u"NameHasOwner"_s)
                             << name);
        return reply.arguments().value(0).toBool();
    }

    QDBusMessage call(const QString &service, const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = connection->call(message);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method << ": " << reply.errorMessage();
        return reply;
    }

    void setUPower(const QString &property, const QVariant &value)
    {
        call(u"org.freedesktop.UPower"_s, u"/org/freedesktop/UPower"_s, u"org.freedesktop.DBus.Properties"_s, u"Set"_s,
             {u"org.freedesktop.UPower"_s, property, QVariant::fromValue(QDBusVariant(value))});
    }

    void prepareForSleep(bool sleeping)
    {
        call(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s, u"org.freedesktop.DBus.Mock"_s, u"EmitSignal"_s,
             {u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, u"b"_s, QVariantList{sleeping}});
    }

    /// The modes of the locks that Orlune holds, by what they are for.
    QStringList orluneLocks()
    {
        const QDBusMessage reply = call(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                        u"org.freedesktop.login1.Manager"_s, u"ListInhibitors"_s);
        QStringList locks;
        const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            list.beginStructure();
            list >> what >> who >> why >> mode >> uid >> pid;
            list.endStructure();
            if (who == u"Orlune")
                locks.append(what + u' ' + mode);
        }
        list.endArray();
        locks.sort();
        return locks;
    }

    void waitFor(const QString &line, Seconds timeout = 30s)
    {
        EXPECT_TRUE(eventually([&] { return logged(line); }, timeout)) << line;
    }

    /// Orlune takes the lid's first reading for where the lid starts, not for a change: until that reading is in,
    /// the power daemon's answer may already hold the new state, and no change would ever be seen.
    void closeLid(bool closed)
    {
        EXPECT_TRUE(eventually([] { return loggedStarting(u"lid observer baseline: "_s); }))
            << "the lid was never read";
        const QString line =
            closed ? u"lid state notification: open -> closed"_s : u"lid state notification: closed -> open"_s;
        const qsizetype seen = logMessages().count(line);
        setUPower(u"LidIsClosed"_s, closed);
        EXPECT_TRUE(eventually([&] { return logMessages().count(line) > seen; })) << line;
    }

    void open(const QString &url)
    {
        EXPECT_EQ(Program(Bundle::current().application(), {url}, environment).finish(), 0);
    }

    const QString socket = homePath(u"system_bus_socket"_s);
    const QString address = u"unix:path="_s + socket;
    const QMap<QString, QString> environment{{u"DBUS_SYSTEM_BUS_ADDRESS"_s, address}};
    std::optional<Program> bus;
    std::optional<QDBusConnection> connection;
    std::optional<Program> upower;
    std::optional<Program> logind;
};

/// The same bus for a test that runs as the first process of PID and mount namespaces of its own, so that Orlune
/// sees only the test's processes and the built-in display that the test makes. There the user's desktop session is
/// one that the login manager finds for "auto" and not by Orlune's pid, as when the desktop runs its applications in
/// service scopes outside any session.
class MockedDesktop : public MockedSystemBus {
protected:
    void SetUp() override
    {
        if (isInsideNamespaces())
            MockedSystemBus::SetUp();
    }

    void TearDown() override
    {
        if (isInsideNamespaces())
            MockedSystemBus::TearDown();
    }

    void addUserSession()
    {
        call(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s, u"org.freedesktop.DBus.Mock"_s, u"AddSession"_s,
             {u"c2"_s, u"seat0"_s, quint32(::getuid()), u"someone"_s, true});
        addMethod(u"/org/freedesktop/login1"_s, u"Manager"_s, u"GetSession"_s, u"s"_s, u"o"_s,
                  uR"(ret = "/org/freedesktop/login1/session/" + ("c2" if args[0] == "auto" else args[0]))"_s);
        addMethod(
            u"/org/freedesktop/login1"_s, u"Manager"_s, u"GetSessionByPID"_s, u"u"_s, u"o"_s,
            uR"(raise dbus.exceptions.DBusException("no session", name="org.freedesktop.login1.NoSessionForPID"))"_s);
        addMethod(session, u"Session"_s, u"SetBrightness"_s, u"ssu"_s, QString(), QString());
    }

    void addMethod(const QString &path, const QString &interface, const QString &name, const QString &in,
                   const QString &out, const QString &code)
    {
        call(u"org.freedesktop.login1"_s, path, u"org.freedesktop.DBus.Mock"_s, u"AddMethod"_s,
             {u"org.freedesktop.login1."_s + interface, name, in, out, code});
    }

    /// The arguments of each call of the method on the user's session, in order.
    QList<QVariantList> sessionCalls(const QString &method)
    {
        const QDBusMessage reply =
            call(u"org.freedesktop.login1"_s, session, u"org.freedesktop.DBus.Mock"_s, u"GetMethodCalls"_s, {method});
        QList<QVariantList> calls;
        const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            quint64 time = 0;
            QVariantList arguments;
            list.beginStructure();
            list >> time;
            list.beginArray();
            while (!list.atEnd()) {
                QDBusVariant argument;
                list >> argument;
                arguments.append(argument.variant());
            }
            list.endArray();
            list.endStructure();
            calls.append(arguments);
        }
        list.endArray();
        return calls;
    }

    const QString session = u"/org/freedesktop/login1/session/c2"_s;
};

void runInsideSandbox()
{
    runInNewNamespaces({u"-pfm"_s, u"--mount-proc"_s});
}

TEST_F(MockedSystemBus, ThePowerDaemonsLidAndBatteryAndTheLoginManagersSleepDriveTheClosedLid)
{
    Program orlune(Bundle::current().application(), {u"orlune://arm"_s}, environment);
    waitFor(u"armed"_s);
    EXPECT_TRUE(eventually([&] { return orluneLocks().contains(u"sleep delay"_s); }));
    waitFor(u"lid angle sensor unavailable (open -536870201, devices 0); registry polling active"_s);

    closeLid(true);
    waitFor(u"closed-lid session started"_s);
    closeLid(false);
    EXPECT_TRUE(eventually([] { return loggedStarting(u"closed-lid session ended after "_s); }));
    EXPECT_TRUE(orlune.isRunning());

    // Each sleep is let go of once Orlune has prepared, and the delay lock is taken again at the wake.
    prepareForSleep(true);
    EXPECT_TRUE(eventually([&] { return !orluneLocks().contains(u"sleep delay"_s); }));
    prepareForSleep(false);
    EXPECT_TRUE(eventually([&] { return orluneLocks().contains(u"sleep delay"_s); }));
    prepareForSleep(true);
    EXPECT_TRUE(eventually([&] { return !orluneLocks().contains(u"sleep delay"_s); }));
    prepareForSleep(false);

    // On battery at 20 %, within one safety interval.
    call(u"org.freedesktop.UPower"_s, u"/org/freedesktop/UPower"_s, u"org.freedesktop.DBus.Mock"_s,
         u"SetupDisplayDevice"_s, {2u, 2u, 19.6, 10.0, 50.0, 5.0, qint64(1200), qint64(0), true, u"battery-low"_s, 1u});
    setUPower(u"OnBattery"_s, true);
    waitFor(u"battery at 20%; disarming"_s, 15s);
    waitFor(u"disarmed (the battery reached 20%)"_s);

    // Back on the charger, the lid-close lock is applied again, and still held once.
    const QDBusObjectPath battery(u"/org/freedesktop/UPower/devices/DisplayDevice"_s);
    call(u"org.freedesktop.UPower"_s, u"/org/freedesktop/UPower"_s, u"org.freedesktop.DBus.Mock"_s,
         u"SetDeviceProperties"_s, {QVariant::fromValue(battery), QVariantMap{{u"Percentage"_s, 80.0}}});
    Program(Bundle::current().application(), {u"orlune://arm"_s}, environment).finish();
    EXPECT_TRUE(eventually([&] { return orluneLocks().contains(u"handle-lid-switch block"_s); }));
    setUPower(u"OnBattery"_s, false);
    waitFor(u"re-applied lid-close flag after power-source change"_s, 15s);
    EXPECT_EQ(orluneLocks().count(u"handle-lid-switch block"_s), 1);
    EXPECT_FALSE(logged(u"lid angle sensor connected; awaiting valid report"_s));
    EXPECT_EQ(
        logMessages().count(u"lid angle sensor unavailable (open -536870201, devices 0); registry polling active"_s), 1)
        << "a machine without a hinge is not searched again";

    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
    EXPECT_TRUE(eventually([&] { return orluneLocks().isEmpty(); })) << orluneLocks().join(u", ");
}

TEST_F(MockedSystemBus, ALaunchWithTheLidClosedTakesClosedForItsStartAndRunsNoLidCloseHandler)
{
    setUPower(u"LidIsClosed"_s, true);
    Program orlune(Bundle::current().application(), {}, environment);
    waitFor(u"lid observer baseline: closed"_s);
    open(u"orlune://status"_s);
    waitFor(u"status: Off. Closing the lid sleeps your computer."_s);
    EXPECT_FALSE(logged(u"lid observer baseline: open"_s));
    EXPECT_FALSE(logged(u"lid state notification: open -> closed"_s));
    EXPECT_FALSE(logged(u"lid closed"_s));

    setUPower(u"LidIsClosed"_s, false);
    waitFor(u"lid state notification: closed -> open"_s);
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

TEST_F(MockedSystemBus, WithoutThePowerDaemonTheLoginManagerTellsTheLid)
{
    upower.reset();
    ASSERT_TRUE(eventually([&] { return !owned(u"org.freedesktop.UPower"_s); }));
    call(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s, u"org.freedesktop.DBus.Mock"_s, u"AddProperty"_s,
         {u"org.freedesktop.login1.Manager"_s, u"LidClosed"_s, QVariant::fromValue(QDBusVariant(true))});
    const auto setLidClosed = [&](bool closed) {
        call(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s, u"org.freedesktop.DBus.Properties"_s, u"Set"_s,
             {u"org.freedesktop.login1.Manager"_s, u"LidClosed"_s, QVariant::fromValue(QDBusVariant(closed))});
    };

    Program orlune(Bundle::current().application(), {}, environment);
    waitFor(u"lid observer baseline: closed"_s);
    setLidClosed(false);
    waitFor(u"lid state notification: closed -> open"_s);
    open(u"orlune://arm"_s);
    waitFor(u"armed"_s);
    setLidClosed(true);
    waitFor(u"closed-lid session started"_s);
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

TEST_F(MockedDesktop, AClosedLidLocksAndDimsTheUsersSessionAndOpeningItPutsTheBrightnessBack)
{
    if (!isInsideNamespaces())
        return runInsideSandbox();
    // A panel that only the login manager may set, as for a user on a desktop.
    const Handle sysfs = Disk::limit(u"/sys/class"_s);
    writeFile(u"/sys/class/backlight/panel/type"_s, "raw\n");
    writeFile(u"/sys/class/backlight/panel/brightness"_s, "613\n");
    writeFile(u"/sys/class/backlight/panel/max_brightness"_s, "1000\n");
    const Handle readOnly = Disk::makeReadOnly(u"/sys/class/backlight"_s);
    addUserSession();

    Program orlune(Bundle::current().application(), {u"orlune://arm"_s}, environment);
    waitFor(u"armed"_s);
    closeLid(true);
    waitFor(u"close: native Lock Screen request accepted by loginwindow"_s);
    EXPECT_EQ(sessionCalls(u"Lock"_s).size(), 1);
    const QVariantList darkened{u"backlight"_s, u"panel"_s, 0u};
    EXPECT_TRUE(eventually([&] { return sessionCalls(u"SetBrightness"_s) == QList<QVariantList>{darkened}; }));

    closeLid(false);
    const QVariantList restored{u"backlight"_s, u"panel"_s, 613u};
    EXPECT_TRUE(eventually([&] {
        return sessionCalls(u"SetBrightness"_s) == QList<QVariantList>{darkened, restored};
    }));
    EXPECT_EQ(sessionCalls(u"Lock"_s).size(), 1);
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

TEST_F(MockedDesktop, AnAgentWorkingOnTheScreenKeepsTheDisplaysAtCloseAndTheNextCloseAfterItSleepsThem)
{
    if (!isInsideNamespaces())
        return runInsideSandbox();
    writeFile(homePath(u"Library/Preferences/orlune.app.json"_s), R"({"enabledComponentIDs": ["agentScreen"]})");
    // A stand-in agent that reports no tools: a busy process whose name is that of a coding agent.
    const QString agent = homePath(u"bin/aider"_s);
    writeFile(agent, "#!/bin/sh\nwhile :; do :; done\n", 0755);
    std::optional<Program> working(std::in_place, agent);

    Program orlune(Bundle::current().application(), {u"orlune://arm"_s}, environment);
    waitFor(u"armed"_s);
    waitFor(u"agent status: 1 working, 0 waiting, 0 unknown"_s);
    closeLid(true);
    waitFor(u"agent screen auto: close keeps the displays for agents"_s);
    closeLid(false);
    EXPECT_FALSE(logged(u"agent screen auto: close sleeps the displays (no agent needs the screen)"_s));

    working.reset();
    waitFor(u"agent status: 0 working, 0 waiting, 0 unknown"_s);
    closeLid(true);
    waitFor(u"agent screen auto: close sleeps the displays (no agent needs the screen)"_s);
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

} // namespace

} // namespace orlune::test
