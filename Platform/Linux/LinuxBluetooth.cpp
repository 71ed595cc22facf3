#include "Platform/Linux/LinuxBluetooth.h"

#include "Platform/Linux/LinuxDBus.h"
#include "Shared/Foundation/Text.h"

#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace orlune::platform {

namespace {

const QString service = u"org.bluez"_s;
const QString adapterInterface = u"org.bluez.Adapter1"_s;

} // namespace

LinuxBluetooth::LinuxBluetooth(Clock &clock) : m_adapter(clock, &LinuxBluetooth::read) { }

LinuxBluetooth::Adapter LinuxBluetooth::read()
{
    const auto objects = LinuxDBus::managedObjects(QDBusConnection::systemBus(), service);
    if (!objects)
        return {};
    for (auto object = objects->begin(); object != objects->end(); ++object) {
        if (!object->contains(adapterInterface))
            continue;
        const QVariant powered = object->value(adapterInterface).value(u"Powered"_s);
        return {object.key().path(), powered.isValid() ? std::optional(powered.toBool()) : std::nullopt};
    }
    return {};
}

void LinuxBluetooth::setOn(bool on)
{
    const QString path = m_adapter.value().path;
    if (path.isEmpty())
        return;
    // Nobody waits for the daemon: the state reads back once it has switched.
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, path, u"org.freedesktop.DBus.Properties"_s, u"Set"_s);
    message.setArguments({adapterInterface, u"Powered"_s, QVariant::fromValue(QDBusVariant(on))});
    auto *const watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(message), &m_context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [this, watcher] {
        m_adapter.invalidate();
        watcher->deleteLater();
    });
}

} // namespace orlune::platform
