#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <optional>

/// Blocking questions to system services, for pool threads only: each gives up after two seconds, and a service that
/// is not there is simply no answer.
namespace orlune::platform::LinuxDBus {

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

/// Makes the structures above known to the bus; done by every function here.
void registerTypes();

std::optional<QDBusMessage> call(const QDBusConnection &bus, const QString &service, const QString &path,
                                 const QString &interface, const QString &method, const QVariantList &arguments = {});

std::optional<QVariant> property(const QDBusConnection &bus, const QString &service, const QString &path,
                                 const QString &interface, const QString &name);

/// What an object manager holds, by path and interface.
std::optional<ManagedObjects> managedObjects(const QDBusConnection &bus, const QString &service,
                                             const QString &path = QStringLiteral("/"));

/// A value that arrived as a D-Bus structure, taken apart.
template<typename T>
T unpack(const QVariant &value);

} // namespace orlune::platform::LinuxDBus

Q_DECLARE_METATYPE(orlune::platform::LinuxDBus::Interfaces)
Q_DECLARE_METATYPE(orlune::platform::LinuxDBus::ManagedObjects)
