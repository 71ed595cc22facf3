#include "Platform/Linux/Session/LinuxPermissions.h"

#include <QtGlobal>

namespace orlune::platform {

bool LinuxPermissions::isAccessibilityTrusted() const
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland";
}

Result<> LinuxPermissions::resetAll(const QString &)
{
    return Failure{QStringLiteral("Linux keeps no privacy permissions of applications to reset")};
}

Permissions::Location LinuxPermissions::locationAuthorization() const
{
    return m_wifiAvailable() ? Location::authorizedAlways : Location::denied;
}

} // namespace orlune::platform
