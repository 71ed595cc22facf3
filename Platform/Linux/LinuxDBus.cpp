#include "Platform/Linux/LinuxDBus.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace orlune::platform::LinuxDBus {

namespace {

constexpr int timeoutMilliseconds = 2000;

} // namespace

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<ManagedObjects>();
        qDBusRegisterMetaType<QList<QByteArray>>();
        return true;
    }();
    Q_UNUSED(registered);
}

std::optional<QDBusMessage> call(const QDBusConnection &bus, const QString &service, const QString &path,
                                 const QString &interface, const QString &method, const QVariantList &arguments)
{
    registerTypes();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

std::optional<QVariant> property(const QDBusConnection &bus, const QString &service, const QString &path,
                                 const QString &interface, const QString &name)
{
    const auto reply = call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("Get"), {interface, name});
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    return reply->arguments().first().value<QDBusVariant>().variant();
}

std::optional<ManagedObjects> managedObjects(const QDBusConnection &bus, const QString &service, const QString &path)
{
    const auto reply = call(bus, service, path, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                            QStringLiteral("GetManagedObjects"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    return unpack<ManagedObjects>(reply->arguments().first());
}

template<typename T>
T unpack(const QVariant &value)
{
    registerTypes();
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    return value.value<T>();
}

template ManagedObjects unpack<ManagedObjects>(const QVariant &);
template Interfaces unpack<Interfaces>(const QVariant &);
template QVariantMap unpack<QVariantMap>(const QVariant &);
template QList<QByteArray> unpack<QList<QByteArray>>(const QVariant &);
template QList<QDBusObjectPath> unpack<QList<QDBusObjectPath>>(const QVariant &);

} // namespace orlune::platform::LinuxDBus
