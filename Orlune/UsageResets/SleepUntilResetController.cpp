#include "Orlune/UsageResets/SleepUntilResetController.h"

#include "Orlune/Protected/HelperChannel.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Orlune/UsageResets/WakePlan.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

const QString id = QString::fromLatin1(SleepUntilResetController::componentID);
constexpr Seconds requestTimeout = 10s;

void log(const QString &message)
{
    Diagnostics::log(u"sleep until reset: "_s + message);
}

} // namespace

SleepUntilResetController::SleepUntilResetController(Dependencies dependencies)
    : m_clock(dependencies.clock)
    , m_defaults(dependencies.defaults)
    , m_helper(dependencies.helper)
    , m_mac(std::move(dependencies.mac))
    , m_readResets(std::move(dependencies.readResets))
    , m_tasks(dependencies.clock)
{
}

void SleepUntilResetController::start()
{
    log(u"started"_s);
    m_tasks.start([this] { return adopt(); });
}

QCoro::Task<> SleepUntilResetController::adopt()
{
    // The wakes that an earlier run scheduled are ours to keep or cancel.
    co_await refreshOwned();
    if (!m_owned.isEmpty())
        log(u"adopted "_s + QString::number(m_owned.size()) + (m_owned.size() == 1 ? u" wake"_s : u" wakes"_s));
    if (m_mac.enabled() && m_mac.lidClosed())
        co_await plan();
}

void SleepUntilResetController::lidDidClose()
{
    if (m_mac.enabled() && !isHoldingAwake())
        m_tasks.start([this] { return plan(); });
}

void SleepUntilResetController::didWake()
{
    if (m_mac.enabled())
        m_tasks.start([this] { return wake(); });
}

void SleepUntilResetController::stop(const QString &reason)
{
    endStayingAwake(reason);
    // Quitting also switches every component off: one cancellation does for both.
    if (!std::exchange(m_cancelling, true))
        m_tasks.start([this, reason] { return cancelAll(reason); });
}

QCoro::Task<> SleepUntilResetController::plan()
{
    const Date now = m_clock.now();
    // Made outside the co_await: GCC 12 destroys what a co_await expression holds twice.
    QCoro::Task<QList<UsageLimitReset>> reading =
        m_tasks.inBackground([read = m_readResets, now] { return read(now); });
    const QList<UsageLimitReset> resets = co_await reading;
    const std::optional<Date> wanted = WakePlan::wakeFor(resets, now);
    co_await refreshOwned();
    if (!m_mac.enabled() || !m_mac.lidClosed())
        co_return;
    const WakePlan::Changes changes = WakePlan::reconcile(wanted, m_owned);
    for (const Date at : changes.cancel)
        if (co_await send(HelperOperation::cancelWake, at))
            m_owned.removeOne(at);
    if (!changes.schedule) {
        if (!wanted)
            log(u"no usage limit to wait for"_s);
        co_return;
    }
    if (co_await send(HelperOperation::scheduleWake, *changes.schedule)) {
        m_owned.append(*changes.schedule);
        const auto reset = UsageLimitResets::next(resets);
        log(u"wake scheduled at "_s + Iso8601::format(*changes.schedule) + u" for the "_s + reset->provider
            + u" reset"_s);
    }
}

QCoro::Task<> SleepUntilResetController::wake()
{
    co_await refreshOwned();
    const auto at = WakePlan::currentWake(m_owned, m_clock.now());
    if (!at || !m_mac.lidClosed())
        co_return;
    m_owned.removeOne(*at);
    if (m_mac.onBattery()) {
        log(u"woke on battery; sleeping until the next reset"_s);
        co_await plan();
        co_return;
    }
    beginStayingAwake();
}

void SleepUntilResetController::beginStayingAwake()
{
    if (!m_mac.holdAwake()) {
        log(u"could not keep the Mac awake after the reset"_s);
        return;
    }
    log(u"woke after a reset; staying awake while agents work"_s);
    m_lastWork = m_clock.now();
    m_waitingSince.reset();
    m_check = m_clock.every(checkInterval, [this] { checkWork(); });
}

void SleepUntilResetController::checkWork()
{
    const Date now = m_clock.now();
    if (m_mac.workingAgents() > 0)
        m_lastWork = now;
    if (m_mac.waitingAgents() == 0)
        m_waitingSince.reset();
    else if (!m_waitingSince)
        m_waitingSince = now;
    const auto minutes = [this](const QString &key, qint64 standard) {
        return Seconds(60.0 * double(m_defaults.integer(key).value_or(standard)));
    };
    if (!WakePlan::shouldSleepAgain(now, m_lastWork, m_waitingSince, minutes(id + u".idleMinutes"_s, 30),
                                    minutes(id + u".waitingMinutes"_s, 15)))
        return;
    endStayingAwake(m_waitingSince ? u"an agent waits on you"_s : u"no agent works"_s);
    m_tasks.start([this] { return plan(); });
}

void SleepUntilResetController::endStayingAwake(const QString &reason)
{
    if (!std::exchange(m_check, {}))
        return;
    log(u"sleeping again: "_s + reason);
    m_mac.letSleep(u"Sleep Until Reset let go"_s);
}

QCoro::Task<> SleepUntilResetController::cancelAll(QString reason)
{
    co_await refreshOwned();
    for (const Date at : QList<Date>(m_owned))
        if (co_await send(HelperOperation::cancelWake, at)) {
            m_owned.removeOne(at);
            log(u"wake at "_s + Iso8601::format(at) + u" cancelled: "_s + reason);
        }
    m_cancelling = false;
}

QCoro::Task<> SleepUntilResetController::refreshOwned()
{
    ++m_requests;
    const HelperReply reply =
        co_await m_tasks.guarded(m_helper.perform(HelperRequest(HelperOperation::wakeSchedules, id), requestTimeout));
    --m_requests;
    // A listing that failed still names the wakes we own; only their presence is unknown.
    if (reply.ok || reply.details.contains(u"count"_s))
        m_owned = WakePlan::ownedWakes(reply.details, id);
}

QCoro::Task<bool> SleepUntilResetController::send(HelperOperation operation, Date at)
{
    HelperRequest request(operation, id);
    request.dateValue = secondsSince1970(at);
    ++m_requests;
    const HelperReply reply = co_await m_tasks.guarded(m_helper.perform(request, requestTimeout));
    --m_requests;
    if (!reply.ok)
        log(HelperOperations::rawValue(operation) + u" at "_s + Iso8601::format(at) + u" failed: "_s + reply.message);
    co_return reply.ok;
}

} // namespace orlune
