#include "Orlune/Components/Engine/Components/HoldComponents.h"

#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Components/Engine/ComponentContext.h"
#include "Orlune/Components/Engine/Facts/AgentActivity.h"
#include "Orlune/Components/Engine/Facts/EngineProbes.h"
#include "Orlune/Components/Engine/Policies/ComponentSchedulePolicy.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

using Lifetime = ArmSessionLifetime;

constexpr Seconds finishWorkGrace = 180s;

QList<qint64> weekdays(const UserDefaults &defaults)
{
    const QJsonValue stored = defaults.value(u"armOnSchedule.weekdays"_s);
    return Json::arrayOf<qint64>(stored, &Json::integer).value_or(QList<qint64>{1, 2, 3, 4, 5, 6, 7});
}

} // namespace

HoldComponents::HoldComponents(const ComponentContext &context) : m_context(context) { }

void HoldComponents::reconcile(const EngineEnvironment &environment)
{
    const Date now = m_context.now();
    const bool onCharger = environment.onCharger;

    if (m_context.isEnabled(u"finishWorkThenSleep"_s)) {
        Seconds grace = finishWorkGrace;
        const bool active = finishWorkActive(grace);
        hold(u"finishWorkThenSleep"_s, active, grace, Lifetime::oneClose);
    }
    hold(u"alwaysOnPluggedIn"_s, onCharger, 0s, Lifetime::persistent);
    hold(u"homeServer"_s, onCharger, 0s, Lifetime::persistent);

    const int graceMinutes = m_context.intSetting(u"awakeWhileConnected.graceMinutes"_s, 10, 120);
    const bool connected = m_context.probes.remoteSessions() > 0;
    const bool stillConnected = m_remoteGrace.active(connected, now, graceMinutes * 60s, onCharger);
    hold(u"awakeWhileConnected"_s, stillConnected, 0s, Lifetime::oneClose);

    const QString bundleID = m_context.text(u"armWhileAppRuns.bundleID"_s);
    hold(u"armWhileAppRuns"_s, !bundleID.isEmpty() && m_context.probes.isApplicationRunning(bundleID), 0s,
         Lifetime::oneClose);

    if (m_context.isEnabled(u"armOnWiFi"_s))
        hold(u"armOnWiFi"_s, onChosenWiFi(onCharger), 0s, Lifetime::oneClose);

    // Off the charger the window is not even looked at.
    const QString start = m_context.defaults.string(u"armOnSchedule.start"_s).value_or(u"22:00"_s);
    const QString end = m_context.defaults.string(u"armOnSchedule.end"_s).value_or(u"07:00"_s);
    const bool scheduled =
        onCharger && ComponentSchedulePolicy::contains(now, start, end, weekdays(m_context.defaults));
    hold(u"armOnSchedule"_s, scheduled, 0s, Lifetime::oneClose);

    if (m_context.isEnabled(u"armWhenDriveConnects"_s))
        hold(u"armWhenDriveConnects"_s, onCharger && driveConnected(), 0s, Lifetime::oneClose);

    if (m_context.isEnabled(u"finishJobsThenSleep"_s)) {
        Seconds grace = 0s;
        const bool active = finishJobsActive(grace);
        hold(u"finishJobsThenSleep"_s, active, grace, Lifetime::oneClose);
    }
}

bool HoldComponents::finishWorkActive(Seconds &grace)
{
    const Date now = m_context.now();
    QSet<QString> busy, waiting;
    for (const AgentWork &thread : m_context.agents.threads()) {
        if (thread.busy())
            busy.insert(thread.id);
        if (thread.waiting)
            waiting.insert(thread.id);
    }
    if (!m_agentSnapshot.hasStarted() && !busy.isEmpty())
        m_agentSnapshot.begin(busy, now);
    const Seconds maximum = m_context.intSetting(u"finishWorkThenSleep.maxHours"_s, 12, 24) * 3600s;
    const Seconds waitingMaximum = m_context.intSetting(u"finishWorkThenSleep.waitMinutes"_s, 15, 240) * 60s;
    const bool active = m_agentSnapshot.active(busy, waiting, now, maximum, waitingMaximum);
    const bool pastMaximum = m_agentSnapshot.started() && now - *m_agentSnapshot.started() >= maximum;
    grace = pastMaximum ? 0s : finishWorkGrace;
    return active;
}

bool HoldComponents::finishJobsActive(Seconds &grace)
{
    const Date now = m_context.now();
    const QSet<QString> current = m_context.probes.currentJobIDs();
    if (!m_jobsSnapshot.hasStarted() && !current.isEmpty())
        m_jobsSnapshot.begin(current, now);
    const Seconds maximum = m_context.intSetting(u"finishJobsThenSleep.maxHours"_s, 8, 24) * 3600s;
    const int waitMinutes = m_context.intSetting(u"finishJobsThenSleep.waitMinutes"_s, 2, 120);
    const bool active = m_jobsSnapshot.active(current, {}, now, maximum, std::nullopt);
    const bool pastMaximum = m_jobsSnapshot.started() && now - *m_jobsSnapshot.started() >= maximum;
    grace = pastMaximum ? 0s : waitMinutes * 60s;
    return active;
}

bool HoldComponents::onChosenWiFi(bool onCharger)
{
    const QString ssid = m_context.text(u"armOnWiFi.ssid"_s);
    const std::optional<QString> current = m_context.probes.currentSSID();
    const bool matched = current && *current == ssid;
    return m_wifiGrace.active(matched, m_context.now(), 60s, onCharger && !ssid.isEmpty());
}

bool HoldComponents::driveConnected()
{
    const QStringList chosen = m_context.texts(u"armWhenDriveConnects.volumeIDs"_s);
    const QStringList mounted = m_context.probes.externalVolumeIDs();
    return std::ranges::any_of(mounted, [&](const QString &id) { return chosen.contains(id); });
}

void HoldComponents::hold(const QString &componentID, bool condition, Seconds grace, ArmSessionLifetime lifetime)
{
    if (!m_context.isEnabled(componentID))
        return;
    if (componentID == u"homeServer" && !m_homeServerArmAllowed())
        return;
    PowerEngine &power = m_context.power;
    const QString name = ComponentCatalog::name(componentID);
    if (!condition) {
        bool inGrace = false;
        if (grace > 0s && power.isAutomaticOwner(componentID)) {
            const Date started = m_graceStarted.contains(componentID)
                ? m_graceStarted.value(componentID)
                : *m_graceStarted.insert(componentID, m_context.now());
            inGrace = m_context.now() - started < grace;
        }
        if (!inGrace) {
            m_graceStarted.remove(componentID);
            power.releaseAutomaticArm(componentID, name + u" let go"_s);
            return;
        }
    } else {
        m_graceStarted.remove(componentID);
    }
    const bool wasArmed = power.isArmed();
    if (power.requestAutomaticArm(componentID, name, lifetime) && !wasArmed) {
        Diagnostics::log(u"component "_s + componentID + u" armed the session"_s);
        const ComponentDefinition *definition = ComponentCatalog::definition(componentID);
        m_context.notify(definition ? definition->name : u"Orlune"_s, power.armedNotice(), true);
    }
}

void HoldComponents::teardown(const QString &componentID)
{
    m_graceStarted.remove(componentID);
    if (componentID == u"armOnWiFi")
        m_wifiGrace.reset();
    else if (componentID == u"awakeWhileConnected")
        m_remoteGrace.reset();
    else
        resetSnapshot(componentID);
}

void HoldComponents::resetSnapshot(const QString &componentID)
{
    if (componentID == u"finishWorkThenSleep")
        m_agentSnapshot.reset();
    else if (componentID == u"finishJobsThenSleep")
        m_jobsSnapshot.reset();
}

} // namespace orlune
