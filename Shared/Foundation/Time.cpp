#include "Shared/Foundation/Time.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace orlune::Iso8601 {

namespace {

QDateTime inUtc(Date date)
{
    return QDateTime::fromMSecsSinceEpoch(std::llround(secondsSince1970(date) * 1000), Qt::UTC);
}

// "2026-03-01T08:15:30Z", with at most three digits of fraction and a zone of "Z" or "+01:00": the form that other
// programs' logs hold by the hundred thousand, read at a fraction of the general parser's cost. Nothing for any
// other form, which the general parser then reads.
std::optional<Date> parseCommonForm(QStringView text)
{
    const auto number = [&](qsizetype at, qsizetype count) -> int {
        int value = 0;
        for (qsizetype index = at; index < at + count; ++index) {
            if (index >= text.size() || text[index] < u'0' || text[index] > u'9')
                return -1;
            value = value * 10 + (text[index].unicode() - u'0');
        }
        return value;
    };
    if (text.size() < 20 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':'
        || text[16] != u':')
        return std::nullopt;
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                           std::chrono::day(unsigned(day))};
    if (!date.ok())
        return std::nullopt;
    qsizetype at = 19;
    int milliseconds = 0;
    if (text[at] == u'.') {
        const qsizetype digits = std::find_if(text.begin() + at + 1, text.end(), [](QChar c) { return !c.isDigit(); })
            - (text.begin() + at + 1);
        if (digits < 1 || digits > 3)
            return std::nullopt;
        milliseconds = number(at + 1, digits) * (digits == 1 ? 100 : digits == 2 ? 10 : 1);
        at += 1 + digits;
    }
    int offsetMinutes = 0;
    if (text.size() == at + 1 && text[at] == u'Z') {
    } else if (text.size() == at + 6 && (text[at] == u'+' || text[at] == u'-') && text[at + 3] == u':') {
        const int hours = number(at + 1, 2), minutes = number(at + 4, 2);
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
            return std::nullopt;
        offsetMinutes = (hours * 60 + minutes) * (text[at] == u'-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    const qint64 total = ((qint64(days) * 24 + hour) * 60 + minute - offsetMinutes) * 60 + second;
    return dateSince1970(double(total * 1000 + milliseconds) / 1000);
}

} // namespace

QString format(Date date)
{
    return inUtc(date).toString(Qt::ISODate);
}

QString formatWithFraction(Date date)
{
    return inUtc(date).toString(Qt::ISODateWithMs);
}

std::optional<Date> parse(const QString &text)
{
    if (const std::optional<Date> common = parseCommonForm(text))
        return common;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid() || parsed.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return dateSince1970(double(parsed.toMSecsSinceEpoch()) / 1000);
}

} // namespace orlune::Iso8601
