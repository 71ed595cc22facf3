#include "Platform/Linux/Devices/LinuxBluetooth.h"
#include "Platform/Linux/Devices/LinuxNetworkManager.h"
#include "Platform/Linux/Devices/LinuxVolumes.h"
#include "Platform/Linux/Power/LinuxSleepRequest.h"
#include "Platform/Linux/Services/LinuxServiceManager.h"
#include "Platform/Linux/Session/LinuxNotifications.h"
#include "Platform/Linux/Session/LinuxPermissions.h"
#include "Platform/Linux/Session/LinuxProcesses.h"
#include "Tests/Platform/Linux/PrivateBus.h"
#include "Tests/Support/Testing.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace orlune::test {

namespace {

const QString networkManager = u"org.freedesktop.NetworkManager"_s;
const QString logind = u"org.freedesktop.login1"_s;
const QString udisks = u"org.freedesktop.UDisks2"_s;
const QString filesystem = u"org.freedesktop.UDisks2.Filesystem"_s;

QString text(const QDBusMessage &reply)
{
    return reply.arguments().value(0).toString();
}

void setProperty(PrivateBus &bus, const QString &service, const QString &path, const QString &interface,
                 const QString &name, const QVariant &value)
{
    bus.call(service, path, u"org.freedesktop.DBus.Properties"_s, u"Set"_s,
             {interface, name, QVariant::fromValue(QDBusVariant(value))});
}

} // namespace

TEST(LinuxServices, TheWiFiNameComesFromTheNetworkManagersActiveAccessPoint)
{
    PrivateBus bus;
    platform::LinuxNetworkManager wifi;
    platform::LinuxPermissions permissions([&] { return wifi.isAvailable(); });
    bus.startTemplate(u"networkmanager"_s, networkManager);
    wifi.startWatching();

    const QString device = text(bus.mock(networkManager, u"/org/freedesktop/NetworkManager"_s, u"AddWiFiDevice"_s,
                                         {u"mock_WiFi0"_s, u"wlan0"_s, 100U}));
    EXPECT_TRUE(eventually([&] { return wifi.isAvailable(); }));
    EXPECT_EQ(wifi.currentSsid(), std::nullopt) << "a device that is on no network";
    EXPECT_EQ(permissions.locationAuthorization(), platform::Permissions::Location::authorizedAlways);

    const QString point = text(bus.mock(networkManager, u"/org/freedesktop/NetworkManager"_s, u"AddAccessPoint"_s,
                                        {device, u"Mock_AP1"_s, u"Café Studio"_s, u"00:23:F8:7E:12:BB"_s, 2U, 2425U,
                                         5400U, QVariant::fromValue(uchar(82)), 1U}));
    // The stand-in's device has no such property yet; setting it afterwards announces the change, as the real one does.
    bus.mock(networkManager, device, u"AddProperty"_s,
             {networkManager + u".Device.Wireless"_s, u"ActiveAccessPoint"_s,
              QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(u"/"_s))))});
    setProperty(bus, networkManager, device, networkManager + u".Device.Wireless"_s, u"ActiveAccessPoint"_s,
                QVariant::fromValue(QDBusObjectPath(point)));
    EXPECT_TRUE(eventually([&] { return wifi.currentSsid() == u"Café Studio"_s; }));

    // The networks to choose from are the saved Wi-Fi connections, by the names they join.
    EXPECT_EQ(wifi.savedNetworks(), QStringList());
    bus.mock(networkManager, u"/org/freedesktop/NetworkManager"_s, u"AddAccessPoint"_s,
             {device, u"Mock_AP2"_s, u"Home Net"_s, u"00:23:F8:7E:12:BC"_s, 2U, 2425U, 5400U,
              QVariant::fromValue(uchar(60)), 0U});
    bus.mock(networkManager, u"/org/freedesktop/NetworkManager"_s, u"AddWiFiConnection"_s,
             {device, u"Mock_Con1"_s, u"Home Net"_s, QString()});
    EXPECT_EQ(wifi.savedNetworks(), QStringList{u"Home Net"_s});
}

TEST(LinuxServices, BluetoothIsTheFirstAdaptersPower)
{
    PrivateBus bus;
    platform::LinuxBluetooth bluetooth;
    bluetooth.startWatching();
    EXPECT_FALSE(bluetooth.isControllable()) << "the daemon is not there yet";
    bus.startTemplate(u"bluez5"_s, u"org.bluez"_s);
    bus.call(u"org.bluez"_s, u"/"_s, u"org.bluez.Mock"_s, u"AddAdapter"_s, {u"hci0"_s, u"laptop"_s});

    ASSERT_TRUE(eventually([&] { return bluetooth.isControllable() && bluetooth.isOn() == true; }));
    bluetooth.setOn(false);
    EXPECT_TRUE(eventually([&] { return bluetooth.isOn() == false; }));
    bluetooth.setOn(true);
    EXPECT_TRUE(eventually([&] { return bluetooth.isOn() == true; }));

    // Switched off elsewhere, as the user does in the desktop's settings: what is in memory follows at once.
    setProperty(bus, u"org.bluez"_s, u"/org/bluez/hci0"_s, u"org.bluez.Adapter1"_s, u"Powered"_s, false);
    EXPECT_TRUE(eventually([&] { return bluetooth.isOn() == false; }));
}

TEST(LinuxServices, OnlySessionsThatTheLoginManagerMarksRemoteCount)
{
    PrivateBus bus;
    platform::LinuxRemoteLogins logins;
    bus.startTemplate(u"logind"_s, logind);
    const QString manager = u"/org/freedesktop/login1"_s;
    bus.mock(logind, manager, u"AddSession"_s, {u"c1"_s, u"seat0"_s, 1000U, u"local"_s, true});
    bus.mock(logind, manager, u"AddSession"_s, {u"c2"_s, u"seat0"_s, 1001U, u"visitor"_s, true});
    EXPECT_EQ(logins.count(), 0) << "a login at the machine, as a terminal shows it too";

    setProperty(bus, logind, manager + u"/session/c2"_s, u"org.freedesktop.login1.Session"_s, u"Remote"_s, true);
    EXPECT_EQ(logins.count(), 1);
}

TEST(LinuxServices, SleepIsAskedOfTheLoginManager)
{
    PrivateBus bus;
    platform::LinuxSleepRequest sleep;
    EXPECT_EQ(await(sleep.sleepNow()).kind, platform::SleepRequest::Answer::Kind::unavailable);

    bus.startTemplate(u"logind"_s, logind);
    EXPECT_EQ(await(sleep.sleepNow()).kind, platform::SleepRequest::Answer::Kind::slept);
    const QDBusMessage calls = bus.mock(logind, u"/org/freedesktop/login1"_s, u"GetMethodCalls"_s, {u"Suspend"_s});
    EXPECT_EQ(qdbus_cast<QVariantList>(calls.arguments().value(0).value<QDBusArgument>()).size(), 1);
}

TEST(LinuxServices, EveryNotificationIsPostedOnItsOwn)
{
    PrivateBus bus;
    platform::LinuxNotifications notifications;
    EXPECT_EQ(await(notifications.authorization()), platform::Notifications::Authorization::denied);
    EXPECT_FALSE(await(notifications.post(u"Bag Check"_s, u"Nobody listens."_s, false)));

    bus.startTemplate(u"notification_daemon"_s, u"org.freedesktop.Notifications"_s);
    EXPECT_EQ(await(notifications.authorization()), platform::Notifications::Authorization::authorized);
    EXPECT_TRUE(await(notifications.post(u"Bag Check"_s, u"Your Mac is awake."_s, true)));
    EXPECT_TRUE(await(notifications.post(u"Bag Check"_s, u"Your Mac is awake."_s, false)));

    const QString log = bus.python(
        u"mock = dbus.Interface(bus.get_object('org.freedesktop.Notifications', '/org/freedesktop/Notifications'),"
        " 'org.freedesktop.DBus.Mock')\n"
        "for _, args in mock.GetMethodCalls('Notify'): print(args[1], '|', args[3], '|', args[4], '|', args[6])"_s);
    EXPECT_EQ(log.count(u"0 | Bag Check | Your Mac is awake."_s), 2) << log;
    EXPECT_EQ(log.count(u"dbus.String('suppress-sound'): dbus.Boolean(True"_s), 1) << log;
    EXPECT_FALSE(log.contains(u"Nobody listens."_s));
}

TEST(LinuxServices, DrivesAreTheDiskManagersFileSystemsAndEjectingOnlyUnmounts)
{
    PrivateBus bus;
    platform::LinuxVolumes volumes;
    bus.startService(udisks, u"/org/freedesktop/UDisks2"_s, u"org.freedesktop.UDisks2.Manager"_s, true);

    const QString stick = u"/org/freedesktop/UDisks2/block_devices/sdb1"_s;
    const QString system = u"/org/freedesktop/UDisks2/block_devices/nvme0n1p2"_s;
    bus.python(uR"py(
manager = dbus.Interface(bus.get_object('org.freedesktop.UDisks2', '/org/freedesktop/UDisks2'), 'org.freedesktop.DBus.Mock')
fs = 'org.freedesktop.UDisks2.Filesystem'
for path, label, internal, point in [(')py"_s
               + stick + uR"py(', 'Backup', False, b'/media/user/Backup'),
                                     (')py"_s
               + system + uR"py(', 'Root', True, b'/')]:
    manager.AddObject(path, 'org.freedesktop.UDisks2.Block',
                      {'IdUUID': label + '-UUID', 'IdLabel': label, 'HintSystem': internal, 'HintIgnore': False}, [])
    volume = dbus.Interface(bus.get_object('org.freedesktop.UDisks2', path), 'org.freedesktop.DBus.Mock')
    volume.AddProperties(fs, {'MountPoints': dbus.Array([point + b'\0'], signature='ay')})
    volume.AddMethod(fs, 'Unmount', 'a{sv}', '',
                     "self.UpdateProperties('%s', {'MountPoints': dbus.Array([], signature='ay')})" % fs)
    volume.AddMethod(fs, 'Mount', 'a{sv}', 's',
                     "self.UpdateProperties('%s', {'MountPoints': dbus.Array([b'/media/user/Backup\\0'], signature='ay')}); ret = '/media/user/Backup'" % fs)
)py"_s);

    volumes.startWatching();
    ASSERT_TRUE(eventually([&] { return volumes.volumes().size() == 2; }));
    const QList<platform::Volume> found = volumes.volumes();
    const auto backup =
        std::find_if(found.begin(), found.end(), [](const auto &volume) { return volume.name == u"Backup"; });
    ASSERT_NE(backup, found.end());
    EXPECT_EQ(backup->device, stick);
    EXPECT_EQ(backup->mountPoint, u"/media/user/Backup"_s);
    EXPECT_EQ(backup->uuid, u"Backup-UUID"_s);
    EXPECT_EQ(backup->internal, false);
    EXPECT_EQ(volumes.isBackupRunning(), false);

    EXPECT_TRUE(volumes.eject(stick));
    EXPECT_TRUE(eventually([&] {
        const QList<platform::Volume> now = volumes.volumes();
        return std::any_of(now.begin(), now.end(),
                           [&](const auto &volume) { return volume.device == stick && !volume.isMounted(); });
    }));
    EXPECT_TRUE(volumes.mount(stick));
    EXPECT_FALSE(volumes.eject(u"/org/freedesktop/UDisks2/block_devices/nothing"_s));
}

TEST(LinuxServices, RemovingTheApplicationTrashesItsBundleAndRunsItsInstallersRemovalFromThere)
{
    const QString bundle = homePath(u".local/opt/Orlune.app"_s);
    writeFile(bundle + u"/Contents/Resources/orlune-install"_s, "#!/bin/sh\necho \"$0 $*\" > \"$HOME/ran\"\n", 0755);

    EXPECT_TRUE(platform::LinuxServiceManager().removeApplication(bundle));
    EXPECT_FALSE(QFile::exists(bundle));
    EXPECT_EQ(readFile(homePath(u"ran"_s)),
              QFile::encodeName(homePath(u".local/share/Trash/files/Orlune.app/Contents/Resources/orlune-install"_s))
                  + " --uninstall\n");
}

TEST(LinuxServices, WithoutAnyServiceEverythingIsUnknownAtOnce)
{
    platform::LinuxNetworkManager wifi;
    platform::LinuxBluetooth bluetooth;
    platform::LinuxVolumes volumes;
    platform::LinuxNotifications notifications;
    wifi.startWatching();
    bluetooth.startWatching();
    volumes.startWatching();

    EXPECT_FALSE(wifi.isAvailable());
    EXPECT_EQ(wifi.savedNetworks(), std::nullopt);
    EXPECT_EQ(platform::LinuxPermissions([&] { return wifi.isAvailable(); }).locationAuthorization(),
              platform::Permissions::Location::denied);
    EXPECT_FALSE(platform::LinuxPermissions([] { return true; }).resetAll(u"orlune.app"_s)) << "nothing to reset";
    EXPECT_FALSE(bluetooth.isControllable());
    bluetooth.setOn(false);
    EXPECT_TRUE(volumes.volumes().isEmpty());
    EXPECT_FALSE(volumes.mount(u"/org/freedesktop/UDisks2/block_devices/sdb1"_s));
    EXPECT_EQ(platform::LinuxRemoteLogins().count(), std::nullopt);
    EXPECT_EQ(await(notifications.authorization()), platform::Notifications::Authorization::denied);
    EXPECT_EQ(await(platform::LinuxSleepRequest().sleepNow()).kind, platform::SleepRequest::Answer::Kind::unavailable);
}

} // namespace orlune::test
