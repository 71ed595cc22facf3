#pragma once

#include "OrluneHelper/Fans/FanSnapshotPolicy.h"
#include "OrluneHelper/Fans/Smc.h"

#include <mutex>

namespace orlune::helper {

/// The helper's fan driver: whether the fans can be driven, their exact state, forcing them to a percentage and
/// handing them back. One operation at a time; an operation may call another.
class FanControl {
public:
    explicit FanControl(platform::FanController &controller) : m_controller(controller) { }

    bool isSupported();

    struct Support {
        bool supported;
        QString reason;
    };
    /// For a query that must not wait behind a fan change that hangs: nothing when the fans stay busy past `limit`.
    std::optional<Support> supportWithin(std::chrono::milliseconds limit);
    std::optional<FanSnapshotPolicy::Snapshot> currentSnapshot();

    /// A failure hands every fan back to automatic control before it is reported.
    FanResult<> setPercent(int percent);
    FanResult<> restoreAutomatic();
    /// Writes a saved state back exactly, if the fans are still as `verifiedCurrent` found them.
    FanResult<> restore(const FanSnapshotPolicy::Snapshot &saved, const FanSnapshotPolicy::Snapshot &verifiedCurrent);

private:
    struct SupportProbe {
        bool supported = false;
        QString reason;
        std::optional<int> fanCount;
    };
    struct Mode {
        std::uint32_t key;
        SmcValue value;
    };

    SupportProbe probeSupportLocked();
    FanResult<int> probedFanCountLocked();
    FanResult<FanSnapshotPolicy::Snapshot> snapshotLocked(SmcSession &session);
    FanResult<int> readFanCount(SmcSession &session);
    FanResult<Mode> readMode(int index, SmcSession &session);
    std::optional<double> readMinimum(int index, SmcSession &session);
    FanResult<> forceLocked(int percent, int fanCount, SmcSession &session);
    FanResult<> restoreLocked(SmcSession &session, int fanCount);

    platform::FanController &m_controller;
    std::recursive_timed_mutex m_mutex;
};

} // namespace orlune::helper
