#pragma once

#include "Platform/PowerAssertions.h"
#include "Shared/Foundation/FileDescriptor.h"

#include <QString>

namespace orlune::platform {

/// Takes inhibitor locks of the login manager. A lock holds while its descriptor is open, and goes with the
/// process: the login manager drops it when the last copy closes.
namespace LogindInhibitor {

/// Whether the system bus can be reached at all.
bool isReachable();

/// `what` is a colon-separated list such as "sleep:idle"; `why` is shown to whoever lists the locks. The
/// descriptor closes on exec, so no program that Orlune starts keeps the machine awake.
Result<FileDescriptor, ReturnCode> inhibit(const QString &what, const QString &why,
                                           const QString &mode = QStringLiteral("block"));

} // namespace LogindInhibitor

} // namespace orlune::platform
