#include "Platform/Linux/LinuxNetworkManager.h"

#include "Platform/Linux/LinuxDBus.h"
#include "Shared/Foundation/Text.h"

namespace orlune::platform {

namespace {

const QString service = u"org.freedesktop.NetworkManager"_s;
constexpr uint wifiDevice = 2;

} // namespace

LinuxNetworkManager::LinuxNetworkManager(Clock &clock) : m_state(clock, &LinuxNetworkManager::read) { }

LinuxNetworkManager::State LinuxNetworkManager::read()
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    const auto devices = LinuxDBus::call(bus, service, u"/org/freedesktop/NetworkManager"_s, service, u"GetDevices"_s);
    if (!devices || devices->arguments().isEmpty())
        return {};
    State state{.available = true};
    for (const QDBusObjectPath &device : LinuxDBus::unpack<QList<QDBusObjectPath>>(devices->arguments().first())) {
        const auto type = LinuxDBus::property(bus, service, device.path(), service + u".Device"_s, u"DeviceType"_s);
        if (!type || type->toUInt() != wifiDevice)
            continue;
        const auto point =
            LinuxDBus::property(bus, service, device.path(), service + u".Device.Wireless"_s, u"ActiveAccessPoint"_s);
        const QString pointPath = point ? point->value<QDBusObjectPath>().path() : QString();
        if (pointPath.isEmpty() || pointPath == u"/")
            continue;
        const auto ssid = LinuxDBus::property(bus, service, pointPath, service + u".AccessPoint"_s, u"Ssid"_s);
        if (ssid && !ssid->toByteArray().isEmpty()) {
            state.ssid = QString::fromUtf8(ssid->toByteArray());
            break;
        }
    }
    return state;
}

} // namespace orlune::platform
