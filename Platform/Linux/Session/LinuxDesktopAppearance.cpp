#include "Platform/Linux/Session/LinuxDesktopAppearance.h"

#include "Shared/Foundation/Text.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace orlune::platform {

namespace {

const QString service = u"org.freedesktop.portal.Desktop"_s;
const QString path = u"/org/freedesktop/portal/desktop"_s;
const QString settings = u"org.freedesktop.portal.Settings"_s;
const QString appearanceGroup = u"org.freedesktop.appearance"_s;
const QString interfaceGroup = u"org.gnome.desktop.interface"_s;

/// The portal wraps its answers in one or two variants.
QVariant unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

LinuxDesktopAppearance::LinuxDesktopAppearance()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(service, path, settings, u"SettingChanged"_s, this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(appearanceGroup, u"color-scheme"_s);
    read(interfaceGroup, u"enable-animations"_s);
}

void LinuxDesktopAppearance::read(const QString &group, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, settings, u"Read"_s);
    call << group << key;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (!reply.isError())
            adopt(group, key, reply.value().variant());
    });
}

void LinuxDesktopAppearance::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    adopt(group, key, value.variant());
}

void LinuxDesktopAppearance::adopt(const QString &group, const QString &key, const QVariant &raw)
{
    const QVariant value = unwrapped(raw);
    if (group == appearanceGroup && key == u"color-scheme"_s) {
        // 1 prefers dark, 2 prefers light, 0 states nothing.
        const uint scheme = value.toUInt();
        const std::optional<bool> dark = scheme == 1 ? std::optional(true)
            : scheme == 2                            ? std::optional(false)
                                                     : std::nullopt;
        if (std::exchange(m_dark, dark) != dark)
            emit changed();
    } else if (group == interfaceGroup && key == u"enable-animations"_s && value.metaType().id() == QMetaType::Bool) {
        const bool reduce = !value.toBool();
        if (std::exchange(m_reduceMotion, reduce) != reduce)
            emit changed();
    }
}

} // namespace orlune::platform
