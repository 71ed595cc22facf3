#include "Platform/Linux/Lid/LinuxLid.h"
#include "Platform/Linux/Power/LinuxPowerSource.h"
#include "Platform/Linux/Power/UPowerState.h"
#include "Tests/Platform/Linux/PrivateBus.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

#include <csignal>

namespace orlune::test {

namespace {

/// A power daemon as python-dbusmock plays it, afresh for each test, on a private bus that stands in for the system
/// bus. The bus lasts for all the tests, as the process keeps its first connection to it.
class UPowerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bus = new Program(u"dbus-daemon"_s, QStringList{u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", waitForBusAddress(*bus).toUtf8());
    }

    static void TearDownTestSuite() { delete std::exchange(bus, nullptr); }

    void SetUp() override
    {
        const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
        daemon.emplace(u"/usr/bin/python3"_s,
                       QStringList{u"-m"_s, u"dbusmock"_s, u"--template"_s, u"upower"_s, u"--system"_s},
                       QMap<QString, QString>{{u"DBUS_SYSTEM_BUS_ADDRESS"_s, address}});
        ASSERT_TRUE(eventually([] {
            return QDBusConnection::systemBus().interface()->isServiceRegistered(u"org.freedesktop.UPower"_s).value();
        })) << daemon->errors();
    }

    static void set(const QString &path, const QString &interface, const QString &name, const QVariant &value)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.UPower"_s, path,
                                                           u"org.freedesktop.DBus.Properties"_s, u"Set"_s);
        call << interface << name << QVariant::fromValue(QDBusVariant(value));
        const QDBusMessage reply = QDBusConnection::systemBus().call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage();
    }

    static void setDaemon(const QString &name, const QVariant &value)
    {
        set(u"/org/freedesktop/UPower"_s, u"org.freedesktop.UPower"_s, name, value);
    }

    static void setBattery(const QString &name, const QVariant &value)
    {
        set(u"/org/freedesktop/UPower/devices/DisplayDevice"_s, u"org.freedesktop.UPower.Device"_s, name, value);
    }

    void TearDown() override
    {
        daemon.reset();
        ASSERT_TRUE(eventually([] {
            return !QDBusConnection::systemBus().interface()->isServiceRegistered(u"org.freedesktop.UPower"_s).value();
        }));
    }

    static inline Program *bus = nullptr;
    std::optional<Program> daemon;
};

TEST_F(UPowerTest, TheLidAndTheChargerFollowTheDaemonsSignals)
{
    platform::UPowerState upower;
    platform::LogindLid logind;
    platform::LinuxLid lid(upower, logind);
    platform::LinuxPowerSource source(&upower, homePath(u"no-sysfs"_s));
    int lidChanges = 0;
    QObject::connect(&lid, &platform::Lid::changed, [&] { ++lidChanges; });

    EXPECT_EQ(lid.isClosed(), std::nullopt) << "unknown until the daemon has answered";
    ASSERT_TRUE(eventually([&] { return lid.isClosed() == false; }));
    EXPECT_EQ(source.providingType(), u"AC Power");

    setDaemon(u"LidIsClosed"_s, true);
    ASSERT_TRUE(eventually([&] { return lid.isClosed() == true; }));
    EXPECT_EQ(lidChanges, 2);

    setDaemon(u"OnBattery"_s, true);
    EXPECT_TRUE(eventually([&] { return source.providingType() == u"Battery Power"; }));

    // A lid that is not there cannot be closed.
    setDaemon(u"LidIsPresent"_s, false);
    EXPECT_TRUE(eventually([&] { return lid.isClosed() == std::nullopt; }));
}

TEST_F(UPowerTest, TheBatteryIsTheDisplayDevicesChargeWhenItIsABattery)
{
    platform::UPowerState upower;
    platform::LinuxPowerSource source(&upower, homePath(u"no-sysfs"_s));
    source.providingType();
    setBattery(u"Type"_s, 2u);
    setBattery(u"IsPresent"_s, true);
    setBattery(u"Percentage"_s, 19.6);
    ASSERT_TRUE(eventually([&] {
        const auto sources = source.sources();
        return sources && sources->size() == 1;
    }));
    const auto battery = source.sources()->front();
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->type, u"InternalBattery");
    EXPECT_EQ(battery->currentCapacity, 196);
    EXPECT_EQ(battery->maxCapacity, 1000);

    setBattery(u"IsPresent"_s, false);
    EXPECT_TRUE(eventually([&] { return source.sources()->empty(); }));
}

TEST_F(UPowerTest, UntilTheDaemonsFirstAnswerNothingIsKnownAndOneThatDoesNotAnswerLeavesItToTheKernel)
{
    // The kernel's view differs from the daemon's, which says the charger.
    const QString sysfs = homePath(u"sys"_s);
    writeFile(sysfs + u"/class/power_supply/AC/type"_s, "Mains\n");
    writeFile(sysfs + u"/class/power_supply/AC/online"_s, "0\n");
    writeFile(sysfs + u"/class/power_supply/BAT0/type"_s, "Battery\n");
    const auto firstWord = [&] {
        platform::UPowerState upower;
        const platform::LinuxPowerSource source(&upower, sysfs);
        EXPECT_EQ(source.providingType(), std::nullopt);
        EXPECT_EQ(source.sources(), std::nullopt);
        std::optional<QString> known;
        EXPECT_TRUE(eventually([&] { return (known = source.providingType()).has_value(); }));
        return known;
    };
    EXPECT_EQ(firstWord(), u"AC Power") << "answered";

    daemon->sendSignal(SIGSTOP);
    EXPECT_EQ(firstWord(), u"Battery Power") << "hung";
    daemon->sendSignal(SIGCONT);

    daemon.reset();
    ASSERT_TRUE(eventually([] {
        return !QDBusConnection::systemBus().interface()->isServiceRegistered(u"org.freedesktop.UPower"_s).value();
    }));
    EXPECT_EQ(firstWord(), u"Battery Power") << "not running";
}

} // namespace

} // namespace orlune::test
