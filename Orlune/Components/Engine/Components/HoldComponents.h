#pragma once

#include "Orlune/Components/Engine/Policies/BoundedWorkSnapshot.h"
#include "Orlune/Components/Engine/Policies/ConditionGrace.h"
#include "Orlune/Power/Policies/ArmPolicy.h"

#include <QHash>
#include <QString>

#include <functional>

namespace orlune {

struct ComponentContext;

/// What a tick saw of the machine when it began.
struct EngineEnvironment {
    bool lidClosed;
    bool onCharger;
};

/// The components that keep the Mac awake by holding an automatic arm of the power engine in their own name, for
/// as long as their condition holds. None of them arms by itself: the power engine decides.
class HoldComponents {
public:
    explicit HoldComponents(const ComponentContext &context);

    /// Until the application installs the re-arm budget, Home Server may always ask.
    void setHomeServerArmAllowed(std::function<bool()> allowed) { m_homeServerArmAllowed = std::move(allowed); }

    /// Keeps every hold component's owner in step with its condition.
    void reconcile(const EngineEnvironment &environment);

    /// What switching a component off undoes here.
    void teardown(const QString &componentID);
    /// "Finish ..., Then Sleep" hold once: switching either on or off starts it afresh.
    void resetSnapshot(const QString &componentID);

private:
    void hold(const QString &componentID, bool condition, Seconds grace, ArmSessionLifetime lifetime);
    bool finishWorkActive(Seconds &grace);
    bool finishJobsActive(Seconds &grace);
    bool driveConnected();
    bool onChosenWiFi(bool onCharger);

    const ComponentContext &m_context;
    std::function<bool()> m_homeServerArmAllowed = [] { return true; };
    QHash<QString, Date> m_graceStarted;
    ConditionGrace m_wifiGrace;
    ConditionGrace m_remoteGrace;
    BoundedWorkSnapshot m_agentSnapshot;
    BoundedWorkSnapshot m_jobsSnapshot;
};

} // namespace orlune
