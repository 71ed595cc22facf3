#include "Platform/Linux/Power/XfceLidSetting.h"

#include "Shared/Foundation/Text.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <array>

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

bool isUnset(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == u"org.xfce.Xfconf.Error.PropertyNotFound";
}

/// The power manager's lid actions by number, as its settings keep them; an unset one locks the screen.
constexpr std::array lidActions{DesktopLidSetting::LidAction::nothing, DesktopLidSetting::LidAction::suspend,
                                DesktopLidSetting::LidAction::hibernate, DesktopLidSetting::LidAction::lock};
constexpr auto unsetLidAction = DesktopLidSetting::LidAction::lock;

} // namespace

std::optional<DesktopLidSetting::Values> XfceLidSetting::read()
{
    const QDBusMessage reply = callSettingsStore(u"GetProperty"_s, {channel, handOver});
    if (isUnset(reply))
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

std::optional<DesktopLidSetting::LidAction> XfceLidSetting::actionForAClosedLid(bool onBattery)
{
    const auto current = read();
    if (!current)
        return std::nullopt;
    // The login manager has the lid again, and looks at a closed one by itself.
    if (current->at(handOver) == u"true")
        return LidAction::nothing;
    const QString name = u"/xfce4-power-manager/lid-action-on-"_s + (onBattery ? u"battery"_s : u"ac"_s);
    const QDBusMessage reply = callSettingsStore(u"GetProperty"_s, {channel, name});
    if (isUnset(reply))
        return unsetLidAction;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const uint action = qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toUInt(&isNumber);
    if (!isNumber || action >= lidActions.size())
        return std::nullopt;
    return lidActions[action];
}

} // namespace orlune::platform
