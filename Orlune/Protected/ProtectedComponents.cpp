#include "Orlune/Protected/ProtectedComponents.h"

#include "Orlune/Protected/HelperChannel.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Text.h"

#include <QJsonObject>
#include <QThread>

#include <algorithm>

namespace orlune {

using namespace ProtectedComponentPolicy;

namespace {

// Requests whose outcome nobody saw, by request id, so that a relaunch can still ask the helper about them.
const QString uncertainKey = u"protectedComponents.uncertain"_s;
const QString noSavedSettings = u"No saved settings"_s;

void log(const QString &message)
{
    Diagnostics::log(u"protected settings: "_s + message);
}

QSet<QString> leasesOf(const QMap<QString, QString> &status)
{
    QSet<QString> leases;
    for (const QString &id : status.value(u"leases"_s).split(u',', Qt::SkipEmptyParts))
        if (isProtected(id))
            leases.insert(id);
    return leases;
}

} // namespace

ProtectedComponents::ProtectedComponents(Dependencies dependencies)
    : m_clock(dependencies.clock)
    , m_defaults(dependencies.defaults)
    , m_helper(dependencies.helper)
    , m_session(std::move(dependencies.session))
    , m_processorPercent(std::move(dependencies.processorPercent))
    , m_facilities(dependencies.facilities)
    , m_tasks(dependencies.clock)
{
}

QCoro::Task<bool> ProtectedComponents::gateEnablement(QString componentID)
{
    if (!co_await m_tasks.guarded(m_helper.isReachable())) {
        refuse(componentID, u"the privileged helper is not reachable"_s);
        co_return false;
    }
    const auto found = step(componentID);
    if (!found) {
        refuse(componentID, u"the component is not one that the privileged helper protects"_s);
        co_return false;
    }
    const HelperChannel::Capability capability =
        co_await m_tasks.guarded(m_helper.capability(operation(found->action)));
    if (!capability.supported)
        refuse(componentID, capability.reason);
    co_return capability.supported;
}

void ProtectedComponents::apply(const QList<Step> &steps)
{
    if (m_shuttingDown)
        return;
    for (const Step &step : steps) {
        if (m_applied.contains(step.componentID) || waitsForRetry(step.componentID))
            continue;
        applyNow(step);
    }
}

void ProtectedComponents::applyNow(const Step &step)
{
    const std::optional<platform::Facility> needed = facility(step.action);
    if (m_shuttingDown || m_inFlight.contains(step.componentID) || (needed && !m_facilities.has(*needed)))
        return;
    m_inFlight.insert(step.componentID, Kind::apply);
    m_tasks.start([this, step] { return applyStep(step); });
}

QCoro::Task<> ProtectedComponents::applyStep(Step step)
{
    if (step.action == Action::fanPercent) {
        // The fans follow the work from now on; the governor asks for a speed only while the Mac works hard.
        m_inFlight.remove(step.componentID);
        m_applied.insert(step.componentID);
        if (const QString reason = m_restoreAfterApply.take(step.componentID); !reason.isEmpty())
            restore(step.componentID, reason);
        co_return;
    }
    if (ProtectedComponentPolicy::worksWithoutHelper(step.componentID)) {
        const bool canApply = co_await helperCanApply(step);
        if (!canApply)
            co_return;
    }
    const HelperRequest sent = request(step);
    const HelperReply reply = co_await m_tasks.guarded(m_helper.perform(sent, requestTimeout));
    m_inFlight.remove(step.componentID);
    if (reply.ok) {
        m_applied.insert(step.componentID);
        m_backoff.remove(step.componentID);
        log(u"applied "_s + step.componentID + u": "_s + reply.message);
    } else if (HelperChannel::outcomeUnknown(reply)) {
        // It may have changed the setting: count it as applied, so that it is restored in any case.
        m_applied.insert(step.componentID);
        noteUncertain(sent, Kind::apply);
        log(u"the outcome of applying "_s + step.componentID + u" is unknown: "_s + reply.message);
    } else {
        failed(step.componentID);
        log(u"could not apply "_s + step.componentID + u": "_s + reply.message);
    }
    if (const QString reason = m_restoreAfterApply.take(step.componentID); !reason.isEmpty())
        restore(step.componentID, reason);
}

QCoro::Task<bool> ProtectedComponents::helperCanApply(Step step)
{
    // Asked of a helper that may not be there at all: it is looked for again now and then, quietly.
    const HelperChannel::Capability capability = co_await m_tasks.guarded(m_helper.capability(operation(step.action)));
    if (capability.supported) {
        m_unavailable.remove(step.componentID);
        co_return true;
    }
    m_inFlight.remove(step.componentID);
    failed(step.componentID);
    if (std::exchange(m_unavailable[step.componentID], capability.reason) != capability.reason)
        log(u"not applying "_s + step.componentID + u": "_s + capability.reason);
    co_return false;
}

HelperRequest ProtectedComponents::request(const Step &step) const
{
    HelperRequest request(operation(step.action), step.componentID);
    switch (step.action) {
    case Action::lowPowerOn:
    case Action::suppressWakeSources:
    case Action::autoRestartOn:
        request.boolValue = true;
        break;
    case Action::touchIDOff:
    case Action::bootOnLidOpenOff:
        request.boolValue = false;
        break;
    case Action::fanPercent:
        request.intValue = boostPercent();
        break;
    }
    return request;
}

void ProtectedComponents::restore(const QString &componentID, const QString &reason)
{
    if (componentID == u"fanBoost") {
        m_fanPercent.reset();
        // A speed asked for just before may land after this restore: it is put back once more then.
        if (m_fanRequestInFlight)
            m_restoreAfterApply.insert(componentID, reason);
    }
    if (const auto running = m_inFlight.constFind(componentID); running != m_inFlight.cend()) {
        if (*running == Kind::apply)
            m_restoreAfterApply.insert(componentID, reason);
        return;
    }
    m_inFlight.insert(componentID, Kind::restore);
    m_tasks.start([this, componentID, reason] { return restoreComponent(componentID, reason); });
}

QCoro::Task<> ProtectedComponents::restoreComponent(QString componentID, QString reason)
{
    HelperRequest sent(HelperOperation::restoreComponent, componentID);
    const HelperReply reply = co_await m_tasks.guarded(m_helper.perform(sent, requestTimeout));
    m_inFlight.remove(componentID);
    if (const QString again = m_restoreAfterApply.take(componentID); !again.isEmpty() && !m_fanRequestInFlight) {
        restore(componentID, again);
        co_return;
    }
    if (reply.ok || reply.message.startsWith(noSavedSettings)) {
        m_applied.remove(componentID);
        m_backoff.remove(componentID);
        log(u"restored "_s + componentID + u" ("_s + reason + u"): "_s + reply.message);
        co_return;
    }
    // The helper keeps its lease, so the setting stays ours to restore; the other components go on regardless.
    if (HelperChannel::outcomeUnknown(reply))
        noteUncertain(sent, Kind::restore);
    m_applied.insert(componentID);
    failed(componentID);
    log(u"could not restore "_s + componentID + u" ("_s + reason + u"); the saved setting is kept: "_s + reply.message);
}

void ProtectedComponents::restoreSessionScoped(const QString &reason, const QSet<QString> &excluding)
{
    for (const QString &id : sessionScoped()) {
        if (!m_applied.contains(id) || excluding.contains(id))
            continue;
        if (id == u"passwordAfterClose" && !m_touchIDMayReturn())
            continue;
        restore(id, reason);
    }
}

void ProtectedComponents::startSessionApplication()
{
    if (m_shuttingDown)
        return;
    const int generation = m_generation;
    m_tasks.start([this, generation] { return runSessionApplication(generation); });
}

QCoro::Task<> ProtectedComponents::runSessionApplication(int generation)
{
    co_await bootstrap();
    const Session session = m_session();
    if (generation != m_generation || m_shuttingDown || !session.armed || !session.lidClosed)
        co_return;
    apply(pendingSessionPlan(session.enabled, m_applied, session.onBattery, session.externalDisplay));
    co_await governFans(session);
}

QCoro::Task<> ProtectedComponents::governFans(Session session)
{
    if (!m_applied.contains(u"fanBoost"_s) || m_inFlight.contains(u"fanBoost"_s) || m_fanRequestInFlight
        || waitsForRetry(u"fanBoost"_s))
        co_return;
    m_fanRequestInFlight = true;
    const bool busy = session.busy || co_await processorIsBusy();
    const auto wanted = fanRequest(busy, m_fanPercent, boostPercent());
    if (!wanted || !m_applied.contains(u"fanBoost"_s) || m_shuttingDown) {
        // Nothing was sent, so a restore asked for meanwhile needs no second round.
        m_fanRequestInFlight = false;
        m_restoreAfterApply.remove(u"fanBoost"_s);
        co_return;
    }
    HelperRequest sent(HelperOperation::fanPercent, u"fanBoost"_s);
    sent.intValue = *wanted;
    const HelperReply reply = co_await m_tasks.guarded(m_helper.perform(sent, requestTimeout));
    m_fanRequestInFlight = false;
    if (const QString reason = m_restoreAfterApply.take(u"fanBoost"_s); !reason.isEmpty()) {
        if (reply.ok && m_inFlight.contains(u"fanBoost"_s))
            m_restoreAfterApply.insert(u"fanBoost"_s, reason); // the restore under way goes again when it ends
        else if (reply.ok)
            restore(u"fanBoost"_s, reason);
        co_return;
    }
    if (!m_applied.contains(u"fanBoost"_s) || m_shuttingDown)
        co_return;
    if (reply.ok) {
        m_fanPercent = *wanted;
        m_backoff.remove(u"fanBoost"_s);
        log(u"fans at "_s + (*wanted == 0 ? u"automatic"_s : QString::number(*wanted) + u"%"_s));
    } else {
        failed(u"fanBoost"_s);
        log(u"could not set the fans: "_s + reply.message);
    }
}

QCoro::Task<bool> ProtectedComponents::processorIsBusy()
{
    // Made outside the co_await: GCC 12 destroys what a co_await expression holds twice.
    QCoro::Task<std::optional<double>> reading = m_tasks.inBackground(m_processorPercent);
    const std::optional<double> percent = co_await reading;
    co_return percent &&processorBusy(*percent, QThread::idealThreadCount());
}

QCoro::Task<> ProtectedComponents::bootstrap()
{
    if (m_bootstrapped || m_bootstrapping || (m_nextBootstrap && m_clock.uptime() < *m_nextBootstrap))
        co_return;
    m_bootstrapping = true;
    const HelperReply status =
        co_await m_tasks.guarded(m_helper.perform(HelperRequest(HelperOperation::status), requestTimeout));
    if (!status.ok) {
        m_bootstrapping = false;
        m_nextBootstrap = m_clock.uptime() + Seconds(30);
        log(u"the privileged helper's status is unavailable: "_s + status.message);
        co_return;
    }
    co_await settleUncertain(status.details);
    // The helper's leases are the truth: what it saved is ours to put back.
    m_applied += leasesOf(status.details);
    m_bootstrapped = true;
    m_bootstrapping = false;

    const Session session = m_session();
    const bool closedSession = session.armed && session.lidClosed;
    for (const QString &id : QSet<QString>(m_applied)) {
        const bool sessionLeftOver = sessionScoped().contains(id) && !closedSession;
        const bool disabled = persistent().contains(id) && !session.enabled.contains(id);
        if (sessionLeftOver && id != u"passwordAfterClose")
            restore(id, u"left over from an earlier run"_s);
        else if (disabled)
            restore(id, u"component disabled"_s);
    }
    applyPersistent(session.enabled);
}

QCoro::Task<> ProtectedComponents::settleUncertain(const QMap<QString, QString> &status)
{
    const QJsonObject uncertain = m_defaults.value(uncertainKey).toObject();
    // A helper that keeps no journal cannot say; its leases alone then decide.
    const bool journaled = status.value(u"protocol"_s).toInt() >= 2;
    for (auto entry = uncertain.begin(); entry != uncertain.end(); ++entry) {
        const auto id = HelperUuid::parse(entry.key());
        if (!id || !journaled) {
            if (id)
                forgetUncertain(*id);
            continue;
        }
        HelperRequest asked(HelperOperation::requestStatus);
        asked.requestID = *id;
        const HelperReply reply = co_await m_tasks.guarded(m_helper.perform(asked, requestTimeout));
        const QString state = reply.details.value(u"request."_s + HelperUuid::text(*id) + u".state"_s);
        const auto known = HelperRequestStates::fromRawValue(state);
        log(u"request "_s + HelperUuid::text(*id) + u" for "_s + entry->toObject().value(u"componentID").toString()
            + u" is "_s + (state.isEmpty() ? u"unknown"_s : state));
        if (reply.ok && (!known || HelperRequestStates::isTerminal(*known)))
            forgetUncertain(*id);
    }
}

void ProtectedComponents::beginShutdown()
{
    m_shuttingDown = true;
    ++m_generation;
    m_fanPercent.reset();
}

QCoro::Task<bool> ProtectedComponents::awaitShutdownRestoration(double seconds)
{
    co_return co_await m_tasks.waitUntil([this] { return isIdle() && m_othersIdle(); }, Seconds(seconds));
}

QCoro::Task<bool> ProtectedComponents::restoreEverythingBeforeDelete(Seconds timeout)
{
    const HelperReply status =
        co_await m_tasks.guarded(m_helper.perform(HelperRequest(HelperOperation::status), requestTimeout));
    if (status.ok)
        m_applied += leasesOf(status.details);
    for (const QString &id : QSet<QString>(m_applied))
        restore(id, u"Orlune is being deleted"_s);
    const bool settled = co_await m_tasks.waitUntil([this] { return isIdle(); }, timeout);
    co_return settled &&m_applied.isEmpty();
}

bool ProtectedComponents::waitsForRetry(const QString &componentID) const
{
    const auto backoff = m_backoff.constFind(componentID);
    return backoff != m_backoff.cend() && m_clock.uptime() < backoff->notBefore;
}

void ProtectedComponents::failed(const QString &componentID)
{
    Backoff &backoff = m_backoff[componentID];
    const Seconds delay = std::min<Seconds>(firstRetry * (1 << std::min(backoff.failures, 6)), longestRetry);
    ++backoff.failures;
    backoff.notBefore = m_clock.uptime() + delay;
}

void ProtectedComponents::noteUncertain(const HelperRequest &request, Kind kind)
{
    QJsonObject uncertain = m_defaults.value(uncertainKey).toObject();
    uncertain.insert(HelperUuid::text(request.id),
                     QJsonObject{{u"componentID"_s, request.componentID},
                                 {u"kind"_s, kind == Kind::apply ? u"apply"_s : u"restore"_s}});
    m_defaults.set(uncertainKey, uncertain);
}

void ProtectedComponents::forgetUncertain(const QUuid &requestID)
{
    QJsonObject uncertain = m_defaults.value(uncertainKey).toObject();
    uncertain.remove(HelperUuid::text(requestID));
    if (uncertain.isEmpty())
        m_defaults.remove(uncertainKey);
    else
        m_defaults.set(uncertainKey, uncertain);
}

int ProtectedComponents::boostPercent() const
{
    return int(m_defaults.integer(u"fanBoost.percent"_s).value_or(100));
}

} // namespace orlune
