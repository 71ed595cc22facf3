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
    bus.connect(m_service, m_path, manager, u"InterfacesAdded"_s, this, SLOT(refresh()));
    bus.connect(m_service, m_path, manager, u"InterfacesRemoved"_s, this, SLOT(refresh()));
    bus.connect(m_service, QString(), u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s, this,
                SLOT(refresh()));
    m_watcher.setConnection(bus);
    m_watcher.addWatchedService(m_service);
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &LinuxObjectWatch::refresh);
    refresh();
}

void LinuxObjectWatch::refresh()
{
    // One question at a time; news that arrives meanwhile asks once more when the answer is in.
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

} // namespace orlune::platform
