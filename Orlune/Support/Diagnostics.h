#pragma once

#include <QString>

/// The application's one log, diagnostics.log in the support directory.
namespace orlune::Diagnostics {

QString logPath();

/// Returns at once, from any thread. A line that cannot be written is lost, and nothing else.
void log(const QString &message);

/// Blocks until every line so far has been written.
void drain();

/// Deletes a log that has grown too large. For the launch: nothing limits it during a run.
void truncateIfNeeded();

} // namespace orlune::Diagnostics
