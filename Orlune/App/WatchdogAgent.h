#pragma once

namespace orlune {

class Bundle;

namespace platform {
class ServiceManager;
} // namespace platform

/// Makes sure the watchdog runs as the user's agent once the helper is installed.
namespace WatchdogAgent {

/// Installs the agent by hand, as every build here is without a team signature, then starts it. On a worker thread,
/// since the service manager may be slow to answer; the outcome is logged.
void registerAndStartInBackground(platform::ServiceManager &services, const Bundle &bundle);

} // namespace WatchdogAgent

} // namespace orlune
