#pragma once

#include "Shared/Foundation/Time.h"

#include <QSet>
#include <QString>

#include <optional>

namespace orlune {

/// The state of the Mac that a custom component's conditions are judged against, sampled afresh for each step.
struct ComponentEnvironment {
    bool lidClosed = false;
    /// A keep-awake session is running.
    bool sessionActive = false;
    /// Also when the power source cannot be read.
    bool onCharger = true;
    /// Absent without an internal battery.
    std::optional<int> batteryPercent;
    bool externalDisplay = false;
    QSet<QString> runningBundleIDs;
    Date now;
    /// Since the session was armed; 0 when none runs.
    double sessionSeconds = 0;
    /// Since the closed-lid part of the session began; 0 when there is none.
    double closedSeconds = 0;
};

} // namespace orlune
