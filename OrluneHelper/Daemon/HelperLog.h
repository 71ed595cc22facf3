#pragma once

#include <QString>

/// The helper's log: one line on standard error for each message, whole even when threads write at once.
namespace orlune::helper::HelperLog {

void write(const QString &message);

} // namespace orlune::helper::HelperLog
