#pragma once

#include <QString>

namespace orlune {

/// Reading what the backup tool prints about itself.
namespace TimeMachineStatus {

/// True only when the text proves that no backup runs: its braced block is a property list whose "Running" is
/// false. Anything unclear counts as running.
bool isDefinitelyIdle(const QString &statusText);

} // namespace TimeMachineStatus

} // namespace orlune
