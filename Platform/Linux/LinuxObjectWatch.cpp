#include "Platform/Linux/LinuxObjectWatch.h"

#include "Shared/Foundation/Text.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace orlune::platform {

LinuxObjectWatch::LinuxObjectWatch(QString service, QString path)
    : m_service(std::move(service))
    , m_path(std::move(path))
{
}

void LinuxObjectWatch::start()
{
    if (std::exchange(m_started, true))
        return;
    LinuxDBus::registerTypes();
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    const QString manager = u"org.freedesktop.DBus.ObjectManager"_s;
    bus.connect(m_service, m_path, manager, u"InterfacesAdded"_s, this, SLOT(interfacesAdded(QDBusMessage)));
    bus.connect(m_service, m_path, manager, u"InterfacesRemoved"_s, this, SLOT(interfacesRemoved(QDBusMessage)));
    bus.connect(m_service, QString(), u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s, this,
                SLOT(propertiesChanged(QDBusMessage)));
    m_watcher.setConnection(bus);
    m_watcher.addWatchedService(m_service);
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &LinuxObjectWatch::refresh);
    refresh();
}

void LinuxObjectWatch::refresh()
{
    // One question at a time. News that arrives meanwhile may be older or newer than the answer, so it asks once more.
    if (std::exchange(m_asking, true)) {
        m_askAgain = true;
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, m_path, u"org.freedesktop.DBus.ObjectManager"_s,
                                                          u"GetManagedObjects"_s);
    constexpr int timeoutMilliseconds = 5000;
    auto *const call =
        new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(message, timeoutMilliseconds), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        const QDBusPendingReply<LinuxDBus::ManagedObjects> reply = *call;
        m_objects = reply.isValid() ? reply.value() : LinuxDBus::ManagedObjects();
        m_asking = false;
        if (std::exchange(m_askAgain, false))
            refresh();
        emit changed();
    });
}

void LinuxObjectWatch::interfacesAdded(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (m_asking || arguments.size() < 2) {
        refresh();
        return;
    }
    const QDBusObjectPath path = arguments[0].value<QDBusObjectPath>();
    const auto interfaces = LinuxDBus::unpack<LinuxDBus::Interfaces>(arguments[1]);
    LinuxDBus::Interfaces &known = m_objects[path];
    for (auto interface = interfaces.begin(); interface != interfaces.end(); ++interface)
        known.insert(interface.key(), interface.value());
    emit changed();
}

void LinuxObjectWatch::interfacesRemoved(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (m_asking || arguments.size() < 2) {
        refresh();
        return;
    }
    const QDBusObjectPath path = arguments[0].value<QDBusObjectPath>();
    const QStringList interfaces = arguments[1].toStringList();
    const auto object = m_objects.find(path);
    if (object == m_objects.end())
        return;
    for (const QString &interface : interfaces)
        object->remove(interface);
    if (object->isEmpty())
        m_objects.erase(object);
    emit changed();
}

void LinuxObjectWatch::propertiesChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (m_asking || arguments.size() < 3) {
        refresh();
        return;
    }
    const QString interface = arguments[0].toString();
    const auto changed = LinuxDBus::unpack<QVariantMap>(arguments[1]);
    const QStringList invalidated = arguments[2].toStringList();
    const QDBusObjectPath path(message.path());
    const auto object = m_objects.find(path);
    // A value that was only said to be stale, or an object not heard of, is asked for anew.
    if (!invalidated.isEmpty() || object == m_objects.end() || !object->contains(interface)) {
        refresh();
        return;
    }
    QVariantMap &properties = (*object)[interface];
    for (auto property = changed.begin(); property != changed.end(); ++property)
        properties.insert(property.key(), property.value());
    emit this->changed();
}

} // namespace orlune::platform
