#include "OrluneHelper/Daemon/HelperMain.h"

#include "OrluneHelper/Daemon/HelperDaemon.h"
#include "OrluneHelper/Daemon/HelperLog.h"
#include "Shared/HelperProtocol/HelperService.h"

#include <QCoreApplication>

#include <csignal>
#include <thread>
#include <unistd.h>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

constexpr int configurationError = 78;

sigset_t terminationSignals()
{
    sigset_t blocked;
    ::sigemptyset(&blocked);
    ::sigaddset(&blocked, SIGTERM);
    ::sigaddset(&blocked, SIGINT);
    return blocked;
}

/// Ends the process at once: a mutation cut off here is settled by the journal recovery of the next start.
void stopOnSignals()
{
    std::thread([] {
        const sigset_t blocked = terminationSignals();
        int number = 0;
        while (::sigwait(&blocked, &number) != 0) { }
        HelperLog::write(u"stopping on signal %1"_s.arg(number));
        ::_exit(0);
    }).detach();
}

} // namespace

void blockTerminationSignals()
{
    const sigset_t blocked = terminationSignals();
    ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    // A client that goes away before its reply must not end the daemon.
    ::signal(SIGPIPE, SIG_IGN);
}

int runHelper(platform::HelperHost &host)
{
    if (const unsigned user = host.effectiveUserId(); user != 0) {
        HelperLog::write(u"refusing to start: effective uid %1, expected 0 (root)"_s.arg(user));
        return configurationError;
    }
    HelperLog::write(u"starting "_s + HelperService::machServiceName);
    const auto requirement = HelperPeerPolicy::requirementForRunningHelper(
        host, HelperService::systemPath(host.systemRoot(), HelperService::peerConfigPath));
    if (!requirement) {
        HelperLog::write(u"refusing to listen: no certificate or ad-hoc cdhash peer identity is installed"_s);
        return configurationError;
    }

    HelperDaemon daemon(host, *requirement);
    if (!daemon.start())
        return configurationError;
    stopOnSignals();
    HelperLog::write(u"listening on "_s + HelperService::machServiceName + u", version "_s + Operations::version
                     + u", protocol "_s + HelperService::protocolVersion);
    QCoreApplication::exec();
    HelperLog::write(u"listener stopped"_s);
    return 0;
}

} // namespace orlune::helper
