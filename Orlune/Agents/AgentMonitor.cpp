#include "Orlune/Agents/AgentMonitor.h"

#include "Orlune/Agents/AgentScanner.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

QString statusLine(const QList<AgentThread> &threads)
{
    const auto count = [&](AgentTaskState state) {
        return QString::number(std::ranges::count(threads, state, &AgentThread::state));
    };
    return u"agent status: "_s + count(AgentTaskState::working) + u" working, "_s + count(AgentTaskState::waiting)
        + u" waiting, "_s + count(AgentTaskState::unknown) + u" unknown"_s;
}

} // namespace

AgentMonitor::AgentMonitor(std::shared_ptr<AgentScanner> scanner, UserDefaults &defaults, Clock &clock)
    : m_scanner(std::move(scanner))
    , m_defaults(defaults)
    , m_tasks(clock)
{
}

AgentMonitor::~AgentMonitor()
{
    m_scanner->waitUntilIdle();
}

bool AgentMonitor::enabled() const
{
    return m_defaults.boolean(u"agentStatusEnabled"_s).value_or(true);
}

void AgentMonitor::start()
{
    stop();
    if (!enabled())
        return;
    scan();
    m_timer = m_tasks.clock().every(interval, [this] { scan(); });
}

void AgentMonitor::stop()
{
    ++m_generation;
    m_timer.reset();
    // The scan in the background runs to its end; its generation is now stale, so its result is dropped.
    m_scanning = false;
    const bool hadThreads = !m_threads.isEmpty();
    m_threads.clear();
    m_finishedThreads.clear();
    if (hadThreads && onChange)
        onChange();
}

int AgentMonitor::workingCount() const
{
    return int(std::ranges::count_if(m_threads, &AgentThread::working));
}

int AgentMonitor::waitingCount() const
{
    return int(std::ranges::count_if(m_threads, &AgentThread::waiting));
}

bool AgentMonitor::needsDisplay(Date now, Seconds grace, const DisplayToolKinds &selectedKinds) const
{
    return AgentDisplayPolicy::shouldHoldDisplay(m_threads, selectedKinds, now, grace);
}

void AgentMonitor::scan()
{
    // A tick that comes while a scan runs is skipped.
    if (m_scanning)
        return;
    m_scanning = true;
    const quint64 generation = m_generation;
    m_tasks.start([this, generation] { return runScan(generation); });
}

QCoro::Task<> AgentMonitor::runScan(quint64 generation)
{
    // The scan owns the scanner, which may outlive this monitor. Kept out of the co_await expression, whose
    // temporaries this compiler may destroy twice.
    QCoro::Task<QList<AgentThread>> scanning =
        m_tasks.inBackground([scanner = m_scanner, now = m_tasks.clock().now()] { return scanner->scan(now); });
    QList<AgentThread> scanned = co_await scanning;
    if (generation != m_generation)
        co_return;
    m_scanning = false;
    apply(std::move(scanned));
}

void AgentMonitor::apply(QList<AgentThread> scanned)
{
    const QList<AgentThread> held =
        AgentThread::holdingRecentlyBusy(scanned, m_lastBusy, m_tasks.clock().now(), recentlyBusyHold);
    m_finishedThreads = AgentThread::finishedTransitions(m_threads, held);
    if (held != m_threads) {
        m_threads = held;
        if (QString line = statusLine(m_threads); line != m_statusLine) {
            Diagnostics::log(line);
            m_statusLine = std::move(line);
        }
        if (onChange)
            onChange();
    }
    if (!m_finishedThreads.isEmpty()) {
        m_lastFinishedAt = m_tasks.clock().now();
        if (onFinished)
            onFinished(m_finishedThreads);
    }
}

} // namespace orlune
