#pragma once

#include "Platform/Power/PowerAssertions.h"
#include "Shared/Foundation/FileDescriptor.h"

#include <QDBusConnection>
#include <QString>

namespace orlune::platform {

/// Takes inhibitor locks of the login manager. A lock holds while its descriptor is open, and goes with the
/// process: the login manager drops it when the last copy closes.
namespace LogindInhibitor {

/// `what` is a colon-separated list such as "sleep:idle"; `why` is shown to whoever lists the locks. The
/// descriptor closes on exec, so no program that Orlune starts keeps the machine awake.
Result<FileDescriptor, ReturnCode> inhibit(const QDBusConnection &bus, const QString &what, const QString &why,
                                           const QString &mode = QStringLiteral("block"));

/// One lock as the login manager lists it.
struct Listed {
    QString what;
    QString why;
    QString mode;
    quint32 pid = 0;
    /// The program's own name for itself.
    QString who;
    bool operator==(const Listed &) const = default;
};

/// Every lock the login manager holds; nothing when it cannot be asked.
std::optional<QList<Listed>> list(const QDBusConnection &bus);

} // namespace LogindInhibitor

} // namespace orlune::platform
