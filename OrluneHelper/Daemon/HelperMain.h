#pragma once

#include "Platform/Services/HelperHost.h"

namespace orlune::helper {

/// The daemon from start to end: refuses to run but as root or without a peer identity, then listens until SIGTERM
/// or SIGINT. Gives the exit status. Call `blockTerminationSignals` first thing in main, before any thread exists.
int runHelper(platform::HelperHost &host);

void blockTerminationSignals();

} // namespace orlune::helper
