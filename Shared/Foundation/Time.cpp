#include "Shared/Foundation/Time.h"

#include <QDateTime>

#include <cmath>

namespace orlune::Iso8601 {

namespace {

QDateTime inUtc(Date date)
{
    return QDateTime::fromMSecsSinceEpoch(std::llround(secondsSince1970(date) * 1000), Qt::UTC);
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
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid() || parsed.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return dateSince1970(double(parsed.toMSecsSinceEpoch()) / 1000);
}

} // namespace orlune::Iso8601
