#include "Orlune/Protected/ProtectedComponents.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Clock.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

constexpr Seconds requestLimit = 5s;
constexpr Seconds firstRetry = 2s;
constexpr Seconds longestRetry = 60s;

} // namespace

std::optional<ProtectedPlan> ProtectedPlan::forComponent(const QString &componentID, bool onBattery, int fanPercent)
{
    if (componentID == u"lowPowerWhileClosed"_s)
        return onBattery ? std::optional(ProtectedPlan{componentID, HelperOperation::lowPowerMode, true, {}})
                         : std::nullopt;
    if (componentID == u"fanBoost"_s)
        return ProtectedPlan{componentID, HelperOperation::fanPercent, {}, std::clamp(fanPercent, 0, 100)};
    if (componentID == u"passwordAfterClose"_s)
        return ProtectedPlan{componentID, HelperOperation::touchIDUnlock, false, {}};
    if (componentID == u"sleepMeansSleep"_s)
        return ProtectedPlan{componentID, HelperOperation::suppressWakeSources, true, {}};
    if (componentID == u"stayOffWhenOpened"_s)
        return ProtectedPlan{componentID, HelperOperation::bootOnLidOpen, false, {}};
    if (componentID == u"homeServer"_s)
        return ProtectedPlan{componentID, HelperOperation::autoRestartAfterPowerLoss, true, {}};
    return std::nullopt;
}

HelperRequest ProtectedPlan::request() const
{
    HelperRequest request(operation, componentID);
    request.boolValue = boolValue;
    request.intValue = intValue;
    return request;
}

ProtectedComponents::ProtectedComponents(HelperClient &helper, Clock &clock)
    : m_helper(helper)
    , m_clock(clock)
    , m_tasks(clock)
{
}

QCoro::Task<HelperClient::Capability> ProtectedComponents::capability(QString componentID)
{
    const auto plan = ProtectedPlan::forComponent(componentID, true, 100);
    if (!plan)
        co_return HelperClient::Capability{false, componentID + u" is not a protected component"_s};
    const HelperClient::Capability answer = co_await m_helper.capability(plan->operation);
    co_return answer;
}

void ProtectedComponents::apply(const ProtectedPlan &plan)
{
    if (m_applied.contains(plan.componentID) || m_inFlight.contains(plan.componentID))
        return;
    if (const auto waiting = m_backOff.constFind(plan.componentID);
        waiting != m_backOff.cend() && m_clock.uptime() < waiting->first)
        return;
    m_inFlight.insert(plan.componentID);
    m_tasks.start([this, plan] { return send(plan); });
}

QCoro::Task<> ProtectedComponents::send(ProtectedPlan plan)
{
    const HelperRequest request = plan.request();
    const HelperReply reply = co_await m_helper.perform(request, requestLimit);
    m_inFlight.remove(plan.componentID);
    if (reply.ok) {
        m_applied.insert(plan.componentID);
        m_backOff.remove(plan.componentID);
        Diagnostics::log(u"protected settings: applied "_s + plan.componentID);
        co_return;
    }
    const Seconds wait = m_backOff.contains(plan.componentID)
        ? std::min(m_backOff[plan.componentID].second * 2, longestRetry)
        : firstRetry;
    m_backOff.insert(plan.componentID, {m_clock.uptime() + wait, wait});
    Diagnostics::log(u"protected settings: "_s + plan.componentID + u" not applied: "_s + reply.message);
}

void ProtectedComponents::restore(const QString &componentID, const QString &reason)
{
    m_backOff.remove(componentID);
    if (!m_applied.contains(componentID))
        return;
    m_inFlight.insert(componentID);
    m_tasks.start([this, componentID, reason] { return sendRestore(componentID, reason); });
}

QCoro::Task<> ProtectedComponents::sendRestore(QString componentID, QString reason)
{
    const HelperRequest request(HelperOperation::restoreComponent, componentID);
    const HelperReply reply = co_await m_helper.perform(request, requestLimit);
    m_inFlight.remove(componentID);
    if (reply.ok) {
        m_applied.remove(componentID);
        Diagnostics::log(u"protected settings: restored "_s + componentID + u" ("_s + reason + u')');
        co_return;
    }
    // The helper keeps the lease, so the next launch or the watchdog can still put it back.
    Diagnostics::log(u"protected settings: restore of "_s + componentID + u" refused: "_s + reply.message);
}

void ProtectedComponents::restoreAll(const QSet<QString> &among, const QString &reason, const QSet<QString> &excluding)
{
    for (const QString &id : QSet<QString>(m_applied)) {
        if (among.contains(id) && !excluding.contains(id))
            restore(id, reason);
    }
}

QCoro::Task<bool> ProtectedComponents::awaitIdle(Seconds timeout)
{
    const bool idle = co_await m_tasks.waitUntil([this] { return isIdle(); }, timeout);
    co_return idle;
}

QCoro::Task<bool> ProtectedComponents::restoreEverythingBeforeDelete(Seconds timeout)
{
    const bool idle = co_await awaitIdle(timeout);
    const HelperRequest request(HelperOperation::restoreAll, u"Orlune is being deleted"_s);
    const HelperReply reply = co_await m_helper.perform(request, timeout);
    if (reply.ok)
        m_applied.clear();
    co_return idle &&reply.ok;
}

} // namespace orlune
