#include "Platform/Linux/Devices/LinuxBluetooth.h"

#include "Shared/Foundation/Text.h"

#include <QDBusPendingCall>
#include <QDBusVariant>

namespace orlune::platform {

namespace {

const QString service = u"org.bluez"_s;
const QString adapterInterface = u"org.bluez.Adapter1"_s;

} // namespace

LinuxBluetooth::LinuxBluetooth() : m_watch(service, u"/"_s) { }

QString LinuxBluetooth::adapterPath() const
{
    const LinuxDBus::ManagedObjects &objects = m_watch.objects();
    for (auto object = objects.begin(); object != objects.end(); ++object) {
        if (object->contains(adapterInterface))
            return object.key().path();
    }
    return {};
}

std::optional<bool> LinuxBluetooth::isOn() const
{
    const QString path = adapterPath();
    if (path.isEmpty())
        return std::nullopt;
    const QVariant powered = m_watch.objects().value(QDBusObjectPath(path)).value(adapterInterface).value(u"Powered"_s);
    return powered.isValid() ? std::optional(powered.toBool()) : std::nullopt;
}

void LinuxBluetooth::setOn(bool on)
{
    const QString path = adapterPath();
    if (path.isEmpty())
        return;
    // Nobody waits for the daemon: its signal tells when it has switched.
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, path, u"org.freedesktop.DBus.Properties"_s, u"Set"_s);
    message.setArguments({adapterInterface, u"Powered"_s, QVariant::fromValue(QDBusVariant(on))});
    QDBusConnection::systemBus().asyncCall(message);
}

} // namespace orlune::platform
