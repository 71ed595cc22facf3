#include "Platform/Linux/LinuxNetworkManager.h"

#include "Shared/Foundation/Text.h"

namespace orlune::platform {

namespace {

const QString service = u"org.freedesktop.NetworkManager"_s;
const QString wirelessInterface = service + u".Device.Wireless"_s;
const QString accessPointInterface = service + u".AccessPoint"_s;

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

} // namespace orlune::platform
