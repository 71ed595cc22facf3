#include "Orlune/Components/Engine/Policies/ComponentSchedulePolicy.h"

#include <QDateTime>

namespace orlune {

namespace {

/// 1 for Sunday through 7 for Saturday.
int weekday(const QDate &date)
{
    return date.dayOfWeek() % 7 + 1;
}

int dayBefore(int weekday)
{
    return weekday == 1 ? 7 : weekday - 1;
}

/// Only what an integer parser takes: digits with an optional sign, no blanks.
std::optional<int> integer(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || text.trimmed() != text)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> ComponentSchedulePolicy::parse(const QString &time)
{
    const QStringList pieces = time.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<int> hour = integer(pieces[0]);
    const std::optional<int> minute = integer(pieces[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    return *hour * 60 + *minute;
}

bool ComponentSchedulePolicy::contains(Date now, const QString &start, const QString &end,
                                       const QList<qint64> &weekdays, const QTimeZone &zone)
{
    const std::optional<int> from = parse(start);
    const std::optional<int> to = parse(end);
    if (!from || !to || *from == *to)
        return false;

    const auto milliseconds = qint64(secondsSince1970(now) * 1000);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds, zone);
    const int minute = local.time().hour() * 60 + local.time().minute();
    const int today = weekday(local.date());

    std::optional<int> windowDay;
    if (*from < *to) {
        if (minute >= *from && minute < *to)
            windowDay = today;
    } else if (minute >= *from) {
        windowDay = today;
    } else if (minute < *to) {
        windowDay = dayBefore(today);
    }
    return windowDay && weekdays.contains(*windowDay);
}

} // namespace orlune
