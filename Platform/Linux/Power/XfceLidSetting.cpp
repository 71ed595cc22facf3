#include "Platform/Linux/Power/XfceLidSetting.h"

#include "Shared/Foundation/Text.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace orlune::platform {

namespace {

constexpr int callTimeoutMilliseconds = 1500;
const QString channel = u"xfce4-power-manager"_s;
const QString handOver = u"/xfce4-power-manager/logind-handle-lid-switch"_s;

QDBusMessage callSettingsStore(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.xfce.Xfconf"_s, u"/org/xfce/Xfconf"_s, u"org.xfce.Xfconf"_s, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, callTimeoutMilliseconds);
}

} // namespace

std::optional<DesktopLidSetting::Values> XfceLidSetting::read()
{
    const QDBusMessage reply = callSettingsStore(u"GetProperty"_s, {channel, handOver});
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == u"org.xfce.Xfconf.Error.PropertyNotFound")
        return Values{{handOver, std::nullopt}};
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return Values{{handOver, value.toBool() ? u"true"_s : u"false"_s}};
}

DesktopLidSetting::Values XfceLidSetting::withLidLeftAlone(const Values &current) const
{
    const auto found = current.find(handOver);
    if (found != current.end() && found->second == u"true")
        return {};
    return {{handOver, u"true"_s}};
}

bool XfceLidSetting::write(const Values &values)
{
    bool wrote = true;
    for (const auto &[property, value] : values) {
        // The power manager does not hear a setting removed, only one changed: an unset one is first set to what
        // unset means, then removed.
        const bool on = value == u"true";
        wrote = wrote
            && callSettingsStore(u"SetProperty"_s, {channel, property, QVariant::fromValue(QDBusVariant(on))}).type()
                == QDBusMessage::ReplyMessage;
        if (!value)
            wrote = wrote
                && callSettingsStore(u"ResetProperty"_s, {channel, property, false}).type()
                    == QDBusMessage::ReplyMessage;
    }
    return wrote;
}

} // namespace orlune::platform
