#pragma once

#include "OrluneHelper/Settings/OperationContext.h"

/// Putting settings back from their leases: one component, the session's settings, or everything. A component's
/// leases are removed only once every one of them was put back.
namespace orlune::helper::Restores {

RestoreOutcome restore(OperationContext &context, const BackupStore::Entry &lease);

HelperReply restoreComponent(OperationContext &context, const QString &componentID, const HelperRequest &request);
HelperReply restoreAll(OperationContext &context, const HelperRequest &request);
HelperReply restoreSession(OperationContext &context, const HelperRequest &request);

} // namespace orlune::helper::Restores
