// The lid as the power engine watches it: the poll, and the closed-lid part of an armed session.
#include "Orlune/Power/Engine/PowerEngine.h"

#include "Orlune/Support/Diagnostics.h"
#include "Platform/Lid/Lid.h"
#include "Platform/Machine.h"

namespace orlune {

namespace {

constexpr Seconds lidPollInterval = 200ms;
constexpr Seconds safetyCheckInterval = 10s;

} // namespace

void PowerEngine::startMonitoringIfNeeded()
{
    if (std::exchange(m_monitoring, true))
        return;
    m_resources.openIfNeeded();
    takeLidBaseline();
    // Ticks and hints never act themselves: each queues a poll, so a poll never runs inside a notification.
    const auto queuePoll = [this] { m_tasks.post([this] { pollLid(); }); };
    connect(&m_machine.lid(), &platform::Lid::changed, this, queuePoll);
    m_lidTimer = m_clock.every(lidPollInterval, queuePoll);
    m_safetyTimer = m_clock.every(safetyCheckInterval, [this] { m_tasks.post([this] { runSafetyCheck(); }); });
    emit monitoringStarted();
}

bool PowerEngine::readLidClosed() const
{
    return m_machine.lid().isClosed().value_or(m_lidClosed);
}

void PowerEngine::pollLid()
{
    if (!m_monitoring)
        return;
    emit lidPollStarted();
    if (!m_lidBaselineTaken) {
        takeLidBaseline();
        emit lidPollUnchanged();
        return;
    }
    const bool closed = readLidClosed();
    if (closed == m_lidClosed) {
        emit lidPollUnchanged();
        return;
    }
    m_lidClosed = closed;
    emit lidStateChanged(closed);
    Diagnostics::log(u"lid state notification: "_s + (closed ? u"open -> closed"_s : u"closed -> open"_s));
    if (closed) {
        if (m_isArmed)
            beginClosedSession();
        emit lidDidClose();
    } else {
        if (m_isArmed && m_policy.shouldEndOnLidOpen())
            disarm(u"the lid opened"_s);
        // Also when Home Server kept the session: the display must not stay dark with the lid open.
        endClosedSession();
        emit lidDidOpen();
    }
    emit stateChanged();
}

/// The lid's first real reading is where it starts, not a change: a lid that the machine has not reported yet (the
/// power daemon answers a moment after launch) is not taken for open.
void PowerEngine::takeLidBaseline()
{
    const std::optional<bool> reading = m_machine.lid().isClosed();
    if (!reading)
        return;
    m_lidBaselineTaken = true;
    m_lidClosed = *reading;
    logLidBaseline();
    // A session armed before the lid could be read is closed from its start, as an arm with the lid closed is.
    if (m_isArmed && m_lidClosed)
        beginClosedSession();
}

void PowerEngine::logLidBaseline() const
{
    if (m_lidBaselineTaken)
        Diagnostics::log(u"lid observer baseline: "_s + (m_lidClosed ? u"closed"_s : u"open"_s));
}

void PowerEngine::beginClosedSession()
{
    if (m_closedSince)
        return;
    m_closedSince = m_clock.now();
    emit closedSessionBegan();
    Diagnostics::log(u"closed-lid session started"_s);
    emit stateChanged();
}

void PowerEngine::endClosedSession()
{
    if (!m_closedSince)
        return;
    const auto duration = std::chrono::floor<std::chrono::seconds>(m_clock.now() - *std::exchange(m_closedSince, {}));
    emit closedSessionEnded();
    Diagnostics::log(u"closed-lid session ended after "_s + QString::number(duration.count()) + u"s"_s);
    emit stateChanged();
}

} // namespace orlune
