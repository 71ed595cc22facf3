#pragma once

#include "Orlune/UsageResets/UsageLimitReset.h"

#include <QMap>

namespace orlune {

/// When the Mac wakes for a usage-limit reset, and what to ask the helper to get there.
namespace WakePlan {

/// A little after the reset, so that the limit has really lifted.
inline constexpr Seconds delay = 60s;
/// The helper schedules nothing sooner or later than these.
inline constexpr Seconds soonest = 30s;
inline constexpr Seconds latest = std::chrono::hours(24 * 30);
/// Two wake times this close are the same wake.
inline constexpr Seconds sameWake = 1s;

/// The one wake for the earliest reset, when the helper can schedule it.
std::optional<Date> wakeFor(const QList<UsageLimitReset> &resets, Date now);

struct Changes {
    std::optional<Date> schedule;
    QList<Date> cancel;

    bool operator==(const Changes &) const = default;
};

/// From the wakes we own to the one we want: every other owned wake goes.
Changes reconcile(std::optional<Date> wanted, const QList<Date> &owned);

/// Our wakes in a wakeSchedules reply, by the component that created them.
QList<Date> ownedWakes(const QMap<QString, QString> &details, const QString &createdBy);

/// The wake we are in: one of ours, from shortly before now to a while ago.
std::optional<Date> currentWake(const QList<Date> &owned, Date now);

/// At a reset's wake the Mac stays up while agents work, and sleeps again once nothing has worked for the idle
/// limit or an agent has waited on the user for the waiting limit.
bool shouldSleepAgain(Date now, Date lastWork, std::optional<Date> waitingSince, Seconds idleLimit,
                      Seconds waitingLimit);

} // namespace WakePlan

} // namespace orlune
