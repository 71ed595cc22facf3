#include "Orlune/UsageResets/WakePlan.h"

#include "Shared/Foundation/Text.h"

#include <algorithm>
#include <cmath>

namespace orlune {

namespace {

bool same(Date a, Date b)
{
    return std::chrono::abs(a - b) <= WakePlan::sameWake;
}

} // namespace

std::optional<Date> WakePlan::wakeFor(const QList<UsageLimitReset> &resets, Date now)
{
    std::optional<Date> wanted;
    for (const UsageLimitReset &reset : resets) {
        const Date at = reset.resetAt + delay;
        if (at - now >= soonest && at - now <= latest && (!wanted || at < *wanted))
            wanted = at;
    }
    // Whole seconds: the helper checks that the schedule's text gives back the same second.
    if (wanted)
        wanted = dateSince1970(std::ceil(secondsSince1970(*wanted)));
    return wanted;
}

WakePlan::Changes WakePlan::reconcile(std::optional<Date> wanted, const QList<Date> &owned)
{
    Changes changes;
    bool wantedIsOwned = false;
    for (const Date at : owned) {
        if (wanted && same(at, *wanted))
            wantedIsOwned = true;
        else
            changes.cancel.append(at);
    }
    if (wanted && !wantedIsOwned)
        changes.schedule = wanted;
    return changes;
}

QList<Date> WakePlan::ownedWakes(const QMap<QString, QString> &details, const QString &createdBy)
{
    QList<Date> owned;
    for (auto entry = details.cbegin(); entry != details.cend(); ++entry) {
        if (!entry.key().startsWith(u"wake.") || !entry.key().endsWith(u".createdBy") || *entry != createdBy)
            continue;
        const QString prefix = entry.key().chopped(QStringLiteral(".createdBy").size());
        bool number = false;
        const double epoch = details.value(prefix + u".epoch"_s).toDouble(&number);
        if (number && std::isfinite(epoch))
            owned.append(dateSince1970(epoch));
    }
    std::ranges::sort(owned);
    return owned;
}

std::optional<Date> WakePlan::currentWake(const QList<Date> &owned, Date now)
{
    // A wake may come a little early, and the system may report it late.
    for (const Date at : owned)
        if (at - now <= Seconds(90) && now - at <= Seconds(15 * 60))
            return at;
    return std::nullopt;
}

bool WakePlan::shouldSleepAgain(Date now, Date lastWork, std::optional<Date> waitingSince, Seconds idleLimit,
                                Seconds waitingLimit)
{
    return now - lastWork >= idleLimit || (waitingSince && now - *waitingSince >= waitingLimit);
}

} // namespace orlune
