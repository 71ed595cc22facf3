#include "Platform/Linux/LinuxLid.h"

#include "Platform/Linux/UPowerState.h"
#include "Shared/Foundation/Text.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace orlune::platform {

namespace {

constexpr int callTimeoutMilliseconds = 500;

std::optional<bool> loginManagerLidClosed()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                                       u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    call << u"org.freedesktop.login1.Manager"_s << u"LidClosed"_s;
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    return value.metaType() == QMetaType::fromType<bool>() ? std::optional(value.toBool()) : std::nullopt;
}

} // namespace

LinuxLid::LinuxLid(UPowerState &upower) : m_upower(upower)
{
    connect(&upower, &UPowerState::changed, this, &Lid::changed);
}

std::optional<bool> LinuxLid::isClosed() const
{
    if (const auto snapshot = m_upower.snapshot())
        return snapshot->lidClosed;
    return loginManagerLidClosed();
}

} // namespace orlune::platform
