#pragma once

#include "Platform/Facilities.h"
#include "Shared/HelperProtocol/HelperOperation.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace orlune {

/// The six components whose settings the helper applies and restores, for a closed session or for as long as
/// they are on. Not the same six as those that need the helper: Home Server is here, Sleep Until Reset is not.
namespace ProtectedComponentPolicy {

enum class Scope { session, persistent };
enum class Action { lowPowerOn, suppressWakeSources, fanPercent, touchIDOff, autoRestartOn, bootOnLidOpenOff };

/// One helper call that a component needs, and when it applies.
struct Step {
    QString componentID;
    Action action;
    Scope scope;
    /// Low power mode is for a closed Mac on battery only.
    bool onlyOnBattery = false;
    /// Password after close leaves a Mac that drives an external display alone, unless told otherwise.
    bool skippedWithExternalDisplay = false;

    bool operator==(const Step &) const = default;
};

const QSet<QString> &sessionScoped();
const QSet<QString> &persistent();
bool isProtected(const QString &componentID);
/// A protected component that does its main work without the helper, and has it change a setting only where a
/// helper is there to do it: Home Server.
bool worksWithoutHelper(const QString &componentID);
std::optional<Scope> scope(const QString &componentID);

/// The step of a protected component; nothing for any other id.
std::optional<Step> step(const QString &componentID);
HelperOperation operation(Action action);
/// What the machine must have for the helper to do it; nothing where every machine has it.
std::optional<platform::Facility> facility(Action action);

/// The ordered steps of the enabled persistent components.
QList<Step> persistentPlan(const QSet<QString> &enabled);
/// The ordered steps of the enabled session components that are not applied yet and whose conditions hold.
/// `externalDisplay` is a display that counts: one that password after close was not told to act with.
QList<Step> pendingSessionPlan(const QSet<QString> &enabled, const QSet<QString> &applied, bool onBattery,
                               bool externalDisplay);

/// Fans are boosted while the closed Mac works hard, and automatic at rest: the percent to ask for, or nothing
/// while the fans already do what they should.
std::optional<int> fanRequest(bool busy, std::optional<int> current, int boostPercent);

/// The processor works hard when its processes use half of all its cores or more, in percent of one core.
bool processorBusy(double totalPercent, int cores);

} // namespace ProtectedComponentPolicy

} // namespace orlune
