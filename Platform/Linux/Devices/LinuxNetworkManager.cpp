#include "Platform/Linux/Devices/LinuxNetworkManager.h"

#include "Shared/Foundation/Text.h"

namespace orlune::platform {

namespace {

const QString service = u"org.freedesktop.NetworkManager"_s;
const QString wirelessInterface = service + u".Device.Wireless"_s;
const QString accessPointInterface = service + u".AccessPoint"_s;
const QString settingsInterface = service + u".Settings"_s;
const QString wirelessSetting = u"802-11-wireless"_s;

} // namespace

LinuxNetworkManager::LinuxNetworkManager() : m_watch(service, u"/org/freedesktop"_s) { }

std::optional<QString> LinuxNetworkManager::currentSsid() const
{
    const LinuxDBus::ManagedObjects &objects = m_watch.objects();
    for (const LinuxDBus::Interfaces &device : objects) {
        if (!device.contains(wirelessInterface))
            continue;
        const auto point = device.value(wirelessInterface).value(u"ActiveAccessPoint"_s).value<QDBusObjectPath>();
        const QByteArray ssid = objects.value(point).value(accessPointInterface).value(u"Ssid"_s).toByteArray();
        if (!ssid.isEmpty())
            return QString::fromUtf8(ssid);
    }
    return std::nullopt;
}

std::optional<QStringList> LinuxNetworkManager::savedNetworks() const
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    const std::optional<QDBusMessage> listed = LinuxDBus::call(
        bus, service, u"/org/freedesktop/NetworkManager/Settings"_s, settingsInterface, u"ListConnections"_s);
    if (!listed || listed->arguments().isEmpty())
        return std::nullopt;
    QStringList names;
    for (const QDBusObjectPath &path : LinuxDBus::unpack<QList<QDBusObjectPath>>(listed->arguments().first())) {
        const std::optional<QDBusMessage> settings =
            LinuxDBus::call(bus, service, path.path(), settingsInterface + u".Connection"_s, u"GetSettings"_s);
        if (!settings || settings->arguments().isEmpty())
            continue; // gone meanwhile, or not ours to read
        const LinuxDBus::Interfaces groups = LinuxDBus::unpack<LinuxDBus::Interfaces>(settings->arguments().first());
        if (groups.value(u"connection"_s).value(u"type"_s).toString() != wirelessSetting)
            continue;
        const QByteArray ssid = groups.value(wirelessSetting).value(u"ssid"_s).toByteArray();
        if (!ssid.isEmpty())
            names.append(QString::fromUtf8(ssid));
    }
    return names;
}

} // namespace orlune::platform
