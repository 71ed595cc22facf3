#include "Platform/Linux/Power/UPowerState.h"

#include "Shared/Foundation/Text.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace orlune::platform {

namespace {

const QString service = u"org.freedesktop.UPower"_s;
const QString daemonPath = u"/org/freedesktop/UPower"_s;
const QString batteryPath = u"/org/freedesktop/UPower/devices/DisplayDevice"_s;
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;
constexpr unsigned batteryType = 2;

std::optional<bool> boolean(const QVariantMap &properties, const QString &name)
{
    const QVariant value = properties.value(name);
    return value.isValid() ? std::optional(value.toBool()) : std::nullopt;
}

} // namespace

void UPowerState::startIfNeeded()
{
    if (std::exchange(m_started, true))
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    bus.connect(service, daemonPath, propertiesInterface, u"PropertiesChanged"_s, this,
                SLOT(daemonPropertiesChanged(QString, QVariantMap, QStringList)));
    bus.connect(service, batteryPath, propertiesInterface, u"PropertiesChanged"_s, this,
                SLOT(batteryPropertiesChanged(QString, QVariantMap, QStringList)));
    m_asking = true;
    // A daemon that starts, or starts again, is asked afresh; one that goes leaves nothing known.
    auto *watcher = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this](auto, auto, const QString &owner) {
        m_daemon.clear();
        m_battery.clear();
        if (!owner.isEmpty())
            askAll();
        emit changed();
    });
    askAll();
}

std::optional<bool> UPowerState::lidIsClosed() const
{
    if (!boolean(m_daemon, u"LidIsPresent"_s).value_or(false))
        return std::nullopt;
    return boolean(m_daemon, u"LidIsClosed"_s);
}

std::optional<bool> UPowerState::onBattery() const
{
    return boolean(m_daemon, u"OnBattery"_s);
}

std::optional<double> UPowerState::batteryPercentage() const
{
    if (!boolean(m_battery, u"IsPresent"_s).value_or(false) || m_battery.value(u"Type"_s).toUInt() != batteryType)
        return std::nullopt;
    const QVariant percentage = m_battery.value(u"Percentage"_s);
    return percentage.isValid() ? std::optional(percentage.toDouble()) : std::nullopt;
}

void UPowerState::daemonPropertiesChanged(const QString &, const QVariantMap &changed, const QStringList &invalidated)
{
    apply(m_daemon, changed, invalidated);
}

void UPowerState::batteryPropertiesChanged(const QString &, const QVariantMap &changed, const QStringList &invalidated)
{
    apply(m_battery, changed, invalidated);
}

void UPowerState::apply(QVariantMap &properties, const QVariantMap &changed, const QStringList &invalidated)
{
    for (auto entry = changed.begin(); entry != changed.end(); ++entry)
        properties.insert(entry.key(), entry.value());
    for (const QString &name : invalidated)
        properties.remove(name);
    emit this->changed();
}

void UPowerState::askAll()
{
    fetch(daemonPath, service, m_daemon);
    fetch(batteryPath, service + u".Device"_s, m_battery);
}

void UPowerState::fetch(const QString &path, const QString &interface, QVariantMap &into)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, propertiesInterface, u"GetAll"_s);
    call << interface;
    // Bounded, so that a daemon that hangs leaves the kernel's view to answer in its place.
    auto *watcher =
        new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call, firstAnswerMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, &into](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *finished;
        if (!reply.isError())
            into = reply.value();
        // Answered or not, the daemon's first word is in: what it did not say comes from elsewhere.
        if (&into == &m_daemon)
            m_asking = false;
        emit changed();
    });
}

} // namespace orlune::platform
