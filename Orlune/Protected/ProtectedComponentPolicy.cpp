#include "Orlune/Protected/ProtectedComponentPolicy.h"

#include "Shared/Foundation/Text.h"

#include <algorithm>

namespace orlune {

namespace {

using namespace ProtectedComponentPolicy;

// In the order the helper is asked: the settings that keep a closed Mac alive on battery first.
const QList<Step> &steps()
{
    static const QList<Step> table{
        {u"lowPowerWhileClosed"_s, Action::lowPowerOn, Scope::session, true, false},
        {u"fanBoost"_s, Action::fanPercent, Scope::session, false, false},
        {u"passwordAfterClose"_s, Action::touchIDOff, Scope::session, false, true},
        {u"sleepMeansSleep"_s, Action::suppressWakeSources, Scope::persistent, false, false},
        {u"stayOffWhenOpened"_s, Action::bootOnLidOpenOff, Scope::persistent, false, false},
        {u"homeServer"_s, Action::autoRestartOn, Scope::persistent, false, false},
    };
    return table;
}

QSet<QString> idsOf(Scope scope)
{
    QSet<QString> ids;
    for (const Step &step : steps())
        if (step.scope == scope)
            ids.insert(step.componentID);
    return ids;
}

} // namespace

const QSet<QString> &ProtectedComponentPolicy::sessionScoped()
{
    static const QSet<QString> ids = idsOf(Scope::session);
    return ids;
}

const QSet<QString> &ProtectedComponentPolicy::persistent()
{
    static const QSet<QString> ids = idsOf(Scope::persistent);
    return ids;
}

bool ProtectedComponentPolicy::isProtected(const QString &componentID)
{
    return step(componentID).has_value();
}

bool ProtectedComponentPolicy::worksWithoutHelper(const QString &componentID)
{
    return componentID == u"homeServer";
}

std::optional<Scope> ProtectedComponentPolicy::scope(const QString &componentID)
{
    const auto found = step(componentID);
    return found ? std::optional(found->scope) : std::nullopt;
}

std::optional<Step> ProtectedComponentPolicy::step(const QString &componentID)
{
    const auto found = std::ranges::find(steps(), componentID, &Step::componentID);
    return found == steps().end() ? std::nullopt : std::optional(*found);
}

HelperOperation ProtectedComponentPolicy::operation(Action action)
{
    switch (action) {
    case Action::lowPowerOn:
        return HelperOperation::lowPowerMode;
    case Action::suppressWakeSources:
        return HelperOperation::suppressWakeSources;
    case Action::fanPercent:
        return HelperOperation::fanPercent;
    case Action::touchIDOff:
        return HelperOperation::touchIDUnlock;
    case Action::autoRestartOn:
        return HelperOperation::autoRestartAfterPowerLoss;
    case Action::bootOnLidOpenOff:
        return HelperOperation::bootOnLidOpen;
    }
    return HelperOperation::ping;
}

std::optional<platform::Facility> ProtectedComponentPolicy::facility(Action action)
{
    switch (action) {
    case Action::lowPowerOn:
        break;
    case Action::suppressWakeSources:
        return platform::Facility::wakeSources;
    case Action::fanPercent:
        return platform::Facility::fans;
    case Action::touchIDOff:
        return platform::Facility::touchID;
    case Action::autoRestartOn:
        return platform::Facility::restartAfterPowerLoss;
    case Action::bootOnLidOpenOff:
        return platform::Facility::bootOnLidOpen;
    }
    return std::nullopt;
}

QList<Step> ProtectedComponentPolicy::persistentPlan(const QSet<QString> &enabled)
{
    QList<Step> plan;
    for (const Step &step : steps())
        if (step.scope == Scope::persistent && enabled.contains(step.componentID))
            plan.append(step);
    return plan;
}

QList<Step> ProtectedComponentPolicy::pendingSessionPlan(const QSet<QString> &enabled, const QSet<QString> &applied,
                                                         bool onBattery, bool externalDisplay)
{
    QList<Step> plan;
    for (const Step &step : steps()) {
        const bool wanted =
            step.scope == Scope::session && enabled.contains(step.componentID) && !applied.contains(step.componentID);
        const bool conditionsHold =
            (!step.onlyOnBattery || onBattery) && !(step.skippedWithExternalDisplay && externalDisplay);
        if (wanted && conditionsHold)
            plan.append(step);
    }
    return plan;
}

std::optional<int> ProtectedComponentPolicy::fanRequest(bool busy, std::optional<int> current, int boostPercent)
{
    const int wanted = busy ? std::clamp(boostPercent, 30, 100) : 0;
    if (current == wanted || (!current && wanted == 0))
        return std::nullopt;
    return wanted;
}

bool ProtectedComponentPolicy::processorBusy(double totalPercent, int cores)
{
    return totalPercent >= 50.0 * std::max(cores, 1);
}

} // namespace orlune
