#pragma once

#include "Platform/Services/ServiceManager.h"

#include <QString>
#include <QStringList>

namespace orlune {

/// What the administrator prompt runs to install or remove the helper. The script is fixed text: every path reaches it
/// as an argument, never inside the script.
namespace HelperInstallScript {

/// The program that the administrator prompt runs, given the arguments below.
inline constexpr QLatin1StringView shell{"/bin/sh"};
QString text();

/// A program's path as the first word of a systemd ExecStart line.
QString systemdExecutable(const QString &path);

/// The service definition that starts the installed helper as root when a client first connects.
QByteArray daemonDefinition(platform::ServiceManager::DefinitionFormat format, const QString &helperPath);
/// With systemd, the socket unit that listens for the helper and starts it: only `user` may connect. It lies beside
/// the service's definition, under the same name.
QByteArray socketDefinition(const QString &socketPath, unsigned user);

QStringList installArguments(const QString &helperSource, const QString &staging, const QString &root,
                             const QString &definitionPath, platform::ServiceManager::DefinitionFormat format);
QStringList uninstallArguments(const QString &root, const QString &definitionPath,
                               platform::ServiceManager::DefinitionFormat format, bool removeData);

} // namespace HelperInstallScript

} // namespace orlune
