#include "Tests/Support/ManualClock.h"

#include "Shared/Foundation/BackgroundThreads.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace orlune::test {

using std::chrono::microseconds;

namespace {

/// False when there were none.
bool deliverQueuedEvents()
{
    struct Witness : QObject {
        bool eventFilter(QObject *, QEvent *) override
        {
            sawEvent = true;
            return false;
        }
        bool sawEvent = false;
    } witness;

    qApp->installEventFilter(&witness);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return witness.sawEvent;
}

} // namespace

struct ManualClock::Entry {
    microseconds interval;
    Repeats repeats;
    std::function<void()> call;
};

ManualClock::ManualClock() : m_wallOffset(std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now())) { }

void ManualClock::advance(Seconds duration)
{
    const microseconds end = m_elapsed.load() + std::chrono::round<microseconds>(duration);
    settle();
    while (!m_due.empty() && m_due.begin()->first <= end) {
        const auto next = m_due.extract(m_due.begin());
        const std::shared_ptr<Entry> entry = next.mapped().lock();
        if (!entry)
            continue;
        m_elapsed = next.key();
        if (entry->repeats == Repeats::yes)
            m_due.emplace(next.key() + entry->interval, entry);
        entry->call();
        settle();
    }
    m_elapsed = end;
}

void ManualClock::settle()
{
    // Calls queue further calls and start background work, which queues its result. No honest chain is this long.
    constexpr int longestChain = 64;
    QThreadPool &pool = BackgroundThreads::pool();
    for (int round = 0; round < longestChain; ++round) {
        const bool wasBusy = m_waitsForBackgroundWork && pool.activeThreadCount() > 0;
        if (wasBusy)
            pool.waitForDone();
        if (!deliverQueuedEvents() && !wasBusy)
            return;
    }
}

Timer ManualClock::schedule(Seconds interval, Repeats repeats, std::function<void()> call)
{
    const microseconds delay = std::chrono::round<microseconds>(std::max(interval, Seconds::zero()));
    auto entry = std::make_shared<Entry>(Entry{delay, repeats, std::move(call)});
    m_due.emplace(m_elapsed.load() + delay, entry);
    return Timer([entry]() mutable { entry.reset(); });
}

} // namespace orlune::test
