#include "Shared/Foundation/Bundle.h"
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
                    QStringList{u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--address="_s + address});
        ASSERT_TRUE(eventually([&] { return QFile::exists(socket); })) << bus->errors();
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

    const QString socket = homePath(u"system_bus_socket"_s);
    const QString address = u"unix:path="_s + socket;
    const QMap<QString, QString> environment{{u"DBUS_SYSTEM_BUS_ADDRESS"_s, address}};
    std::optional<Program> bus;
    std::optional<QDBusConnection> connection;
    std::optional<Program> upower;
    std::optional<Program> logind;
};

TEST_F(MockedSystemBus, ThePowerDaemonsLidAndBatteryAndTheLoginManagersSleepDriveTheClosedLid)
{
    Program orlune(Bundle::current().application(), {u"orlune://arm"_s}, environment);
    waitFor(u"armed"_s);
    EXPECT_TRUE(eventually([&] { return orluneLocks().contains(u"sleep delay"_s); }));
    waitFor(u"lid angle sensor unavailable (open -536870201, devices 0); registry polling active"_s);

    setUPower(u"LidIsClosed"_s, true);
    waitFor(u"lid state notification: open -> closed"_s);
    waitFor(u"closed-lid session started"_s);
    setUPower(u"LidIsClosed"_s, false);
    waitFor(u"closed-lid session ended after 0s"_s);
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

} // namespace

} // namespace orlune::test
