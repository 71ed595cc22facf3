#include "Shared/Foundation/TerminationSignals.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace orlune {

namespace {

sigset_t terminationSignals()
{
    sigset_t set;
    ::sigemptyset(&set);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaddset(&set, number);
    return set;
}

FileDescriptor openPendingSignals()
{
    const sigset_t set = terminationSignals();
    return FileDescriptor(::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC));
}

} // namespace

void TerminationSignals::block()
{
    const sigset_t set = terminationSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals()
    : m_pending(openPendingSignals())
    , m_notifier(m_pending.get(), QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo taken{};
        if (::read(m_pending.get(), &taken, sizeof taken) > 0)
            emit received();
    });
}

} // namespace orlune
