#include "Orlune/App/WatchdogAgent.h"

#include "Orlune/App/ManualAgentInstaller.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/BackgroundThreads.h"
#include "Shared/Foundation/Text.h"

#include <QtConcurrent/QtConcurrentRun>

namespace orlune {

void WatchdogAgent::registerAndStartInBackground(platform::ServiceManager &services, const Bundle &bundle)
{
    // Nobody waits for it: a watchdog that could not be started is only logged.
    (void)QtConcurrent::run(&BackgroundThreads::pool(), [&services, bundle] {
        ManualAgentInstaller installer(services, bundle);
        const bool loaded = installer.installIfNeeded();
        Diagnostics::log(u"login agent: ad-hoc build uses a user LaunchAgent ("_s + (loaded ? u"loaded"_s : u"failed"_s)
                         + u')');
        installer.kickstart();
    });
}

} // namespace orlune
