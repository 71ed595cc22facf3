#pragma once

#include <QSet>
#include <QString>

namespace orlune::HomeServerPolicy {

/// What a free-text disarm reason is about. All but `control` and `unrecognized` protect the Mac or the user's
/// wish to stop, and Home Server never ignores those.
enum class DisarmClass {
    control,
    quit,
    lowBattery,
    batteryBudget,
    thermal,
    componentDisabled,
    helperRemoved,
    unrecognized,
};

bool isSafety(DisarmClass disarmClass);
QString rawValue(DisarmClass disarmClass);

DisarmClass classifyDisarm(const QString &reason);

/// While Home Server runs on the charger, a disarm by hand or by the lid does not end the session.
bool shouldIgnoreDisarm(bool componentEnabled, bool onCharger, const QString &reason, bool shuttingDown);

bool shouldArmAtLaunch(bool componentEnabled, bool onCharger);

/// The components that only work when Orlune is running again after a restart or a logout.
const QSet<QString> &loginItemComponentIDs();
bool shouldRegisterLoginItem(const QSet<QString> &enabledComponentIDs);

} // namespace orlune::HomeServerPolicy

/// What becomes of the Caps Lock light when a session ends.
namespace orlune::ClosedSessionPolicy {

constexpr bool shouldResetCaps(bool closedSessionActive, bool componentEnabled)
{
    return closedSessionActive && componentEnabled;
}

constexpr bool shouldReleaseCapsOnExplicitUnarm(bool componentEnabled, bool explicitUnarm, bool capsLit)
{
    return componentEnabled && explicitUnarm && capsLit;
}

} // namespace orlune::ClosedSessionPolicy
