#include "Platform/Linux/Lid/LogindLid.h"

#include "Shared/Foundation/Text.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace orlune::platform {

namespace {

const QString service = u"org.freedesktop.login1"_s;
const QString managerPath = u"/org/freedesktop/login1"_s;
const QString managerInterface = u"org.freedesktop.login1.Manager"_s;
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;
const QString lidClosed = u"LidClosed"_s;

std::optional<bool> boolean(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<bool>() ? std::optional(value.toBool()) : std::nullopt;
}

} // namespace

void LogindLid::startIfNeeded()
{
    if (std::exchange(m_started, true))
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    bus.connect(service, managerPath, propertiesInterface, u"PropertiesChanged"_s, this,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // A login manager that starts again is asked afresh; one that goes leaves nothing known.
    auto *watcher = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this](auto, auto, const QString &owner) {
        take(std::nullopt);
        if (!owner.isEmpty())
            ask();
    });
    ask();
}

void LogindLid::propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
{
    if (interface != managerInterface)
        return;
    if (changed.contains(lidClosed))
        take(boolean(changed.value(lidClosed)));
    else if (invalidated.contains(lidClosed))
        ask();
}

void LogindLid::ask()
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, managerPath, propertiesInterface, u"Get"_s);
    get << managerInterface << lidClosed;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        if (!reply.isError())
            take(boolean(reply.value().variant()));
    });
}

void LogindLid::take(std::optional<bool> closed)
{
    if (std::exchange(m_closed, closed) != m_closed)
        emit changed();
}

} // namespace orlune::platform
