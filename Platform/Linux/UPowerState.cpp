#include "Platform/Linux/UPowerState.h"

#include "Shared/Foundation/Text.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>

namespace orlune::platform {

namespace {

const QString service = u"org.freedesktop.UPower"_s;
const QString managerPath = u"/org/freedesktop/UPower"_s;
constexpr int callTimeoutMilliseconds = 1500;
constexpr qint64 lookAgainMilliseconds = 10000;
constexpr uint batteryType = 2;

std::optional<QVariantMap> properties(const QString &path, const QString &interface)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, u"org.freedesktop.DBus.Properties"_s, u"GetAll"_s);
    call << interface;
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

QList<QDBusObjectPath> devices()
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, managerPath, u"org.freedesktop.UPower"_s, u"EnumerateDevices"_s);
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().constFirst());
}

bool differ(const std::optional<UPowerState::Snapshot> &a, const std::optional<UPowerState::Snapshot> &b)
{
    return a.has_value() != b.has_value()
        || (a
            && (a->onBattery != b->onBattery || a->lidClosed != b->lidClosed
                || a->batteryPercentages != b->batteryPercentages));
}

} // namespace

std::optional<UPowerState::Snapshot> UPowerState::snapshot()
{
    {
        const std::scoped_lock lock(m_mutex);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (m_subscribed || (m_lastLookMilliseconds >= 0 && now - m_lastLookMilliseconds < lookAgainMilliseconds))
            return m_snapshot;
        m_lastLookMilliseconds = now;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service).value())
        return std::nullopt;
    // Any of its objects: the daemon itself, and each battery as it charges and drains.
    bus.connect(service, {}, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s, this, SLOT(refresh()));
    bus.connect(service, managerPath, u"org.freedesktop.UPower"_s, u"DeviceAdded"_s, this, SLOT(refresh()));
    bus.connect(service, managerPath, u"org.freedesktop.UPower"_s, u"DeviceRemoved"_s, this, SLOT(refresh()));
    const auto current = read();
    const std::scoped_lock lock(m_mutex);
    m_subscribed = true;
    m_snapshot = current;
    return m_snapshot;
}

void UPowerState::refresh()
{
    const auto current = read();
    bool differs = false;
    {
        const std::scoped_lock lock(m_mutex);
        differs = differ(current, m_snapshot);
        m_snapshot = current;
    }
    if (differs)
        emit changed();
}

std::optional<UPowerState::Snapshot> UPowerState::read() const
{
    const auto manager = properties(managerPath, u"org.freedesktop.UPower"_s);
    if (!manager)
        return std::nullopt;
    Snapshot snapshot;
    snapshot.onBattery = manager->value(u"OnBattery"_s).toBool();
    if (manager->value(u"LidIsPresent"_s, true).toBool() && manager->contains(u"LidIsClosed"_s))
        snapshot.lidClosed = manager->value(u"LidIsClosed"_s).toBool();
    for (const QDBusObjectPath &device : devices()) {
        const auto values = properties(device.path(), u"org.freedesktop.UPower.Device"_s);
        if (values && values->value(u"Type"_s).toUInt() == batteryType && values->value(u"PowerSupply"_s).toBool())
            snapshot.batteryPercentages.push_back(values->value(u"Percentage"_s).toDouble());
    }
    return snapshot;
}

} // namespace orlune::platform
