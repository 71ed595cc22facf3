#pragma once

#include "OrluneHelper/Settings/OperationContext.h"

namespace orlune::helper::FanOperations {

/// Forces every fan to the speed for the percentage, or hands them back to automatic control for 0, after saving the
/// exact state from before the first change as the component's lease.
HelperReply setFanPercent(OperationContext &context, int percent, const QString &componentID,
                          const HelperRequest &request);

/// Puts a fan lease back exactly, or refuses and keeps it.
RestoreOutcome restoreFan(FanControl &fans, const BackupStore::Entry &lease);

} // namespace orlune::helper::FanOperations
