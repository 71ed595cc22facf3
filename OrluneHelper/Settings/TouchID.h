#pragma once

#include "OrluneHelper/Settings/OperationContext.h"

namespace orlune::helper {

/// The system-wide setting that lets Touch ID unlock the Mac, through bioutil.
namespace TouchIDHelperPolicy {

inline const QString path = QStringLiteral("/usr/bin/bioutil");
/// The lease name this helper writes; older helpers wrote `legacyOperation`, which did not say which scope it changed.
inline const QString operation = QStringLiteral("touchIDUnlock.system.v1");
inline const QString legacyOperation = QStringLiteral("touchIDUnlock");
inline const QStringList readArguments{QStringLiteral("-r"), QStringLiteral("-s")};
QStringList writeArguments(bool enabled);

/// "0" false, "1" true, anything else nothing.
std::optional<bool> binary(const QString &text);
/// The one "Biometrics for unlock:" line of the report; two such lines are ambiguous.
std::optional<bool> parse(const QString &report);
/// Why the lease may not be written back, or nothing.
std::optional<QString> restoreError(const QString &operation, const QString &previous, const QString &written,
                                    std::optional<bool> current);

} // namespace TouchIDHelperPolicy

namespace TouchID {

Result<> applyTouchIDUnlock(Command &command, bool enabled);
HelperReply setTouchIDUnlock(OperationContext &context, bool enable, const QString &componentID,
                             const HelperRequest &request);
RestoreOutcome restore(Command &command, const BackupStore::Entry &lease);

} // namespace TouchID

} // namespace orlune::helper
