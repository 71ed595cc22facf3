#include "OrluneHelper/Wakes/PmsetSchedule.h"

#include "OrluneHelper/Wakes/WakeStore.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView inputFormat{"MM/dd/yy HH:mm:ss"};
constexpr QLatin1StringView readingFormat{"MM/dd/yyyy HH:mm:ss"};

/// Exactly `length` ASCII digits.
std::optional<int> digits(QStringView piece, qsizetype length)
{
    if (piece.size() != length)
        return std::nullopt;
    int value = 0;
    for (const QChar character : piece) {
        if (character < u'0' || character > u'9')
            return std::nullopt;
        value = value * 10 + (character.unicode() - u'0');
    }
    return value;
}

QString trimmedHorizontally(const QString &line)
{
    const auto isHorizontal = [](QChar character) {
        return character == u'\t' || character.category() == QChar::Separator_Space;
    };
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isHorizontal(line[start]))
        ++start;
    while (end > start && isHorizontal(line[end - 1]))
        --end;
    return line.sliced(start, end - start);
}

} // namespace

QString PmsetSchedule::format(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= WakeStore::maximumEpoch)
        return {};
    return QDateTime::fromSecsSinceEpoch(qint64(std::floor(seconds)), Qt::LocalTime).toString(inputFormat);
}

std::optional<QString> PmsetSchedule::canonicalText(const QString &text)
{
    const QStringList halves = text.split(u' ');
    if (halves.size() != 2 || text.contains(u'\t'))
        return std::nullopt;
    const QStringList date = halves[0].split(u'/');
    const QStringList time = halves[1].split(u':');
    if (date.size() != 3 || time.size() != 3 || (date[2].size() != 2 && date[2].size() != 4))
        return std::nullopt;
    const auto month = digits(date[0], 2);
    const auto day = digits(date[1], 2);
    auto year = digits(date[2], date[2].size());
    const auto hour = digits(time[0], 2);
    const auto minute = digits(time[1], 2);
    const auto second = digits(time[2], 2);
    if (!month || !day || !year || !hour || !minute || !second)
        return std::nullopt;
    if (date[2].size() == 2)
        *year += 2000;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 59 || *year <= 0)
        return std::nullopt;
    return u"%1/%2/%3 %4:%5:%6"_s.arg(*month, 2, 10, QChar(u'0'))
        .arg(*day, 2, 10, QChar(u'0'))
        .arg(*year, 4, 10, QChar(u'0'))
        .arg(*hour, 2, 10, QChar(u'0'))
        .arg(*minute, 2, 10, QChar(u'0'))
        .arg(*second, 2, 10, QChar(u'0'));
}

std::optional<double> PmsetSchedule::parseDate(const QString &text)
{
    const auto canonical = canonicalText(text);
    if (!canonical)
        return std::nullopt;
    QDateTime date = QDateTime::fromString(*canonical, readingFormat);
    if (!date.isValid())
        return std::nullopt;
    date.setTimeSpec(Qt::LocalTime);
    // A time that does not exist comes back shifted, so the round trip refuses it.
    if (date.toString(readingFormat) != *canonical)
        return std::nullopt;
    return double(date.toSecsSinceEpoch());
}

QList<PmsetSchedule::Event> PmsetSchedule::parse(const QString &listing)
{
    static const QRegularExpression newline(u"\r\n|[\n\r\v\f\u0085\u2028\u2029]"_s);
    static const QRegularExpression blanks(u"[ \t]+"_s);
    static const QStringList kinds{u"wake"_s,          u"sleep"_s,    u"poweron"_s,
                                   u"wakeorpoweron"_s, u"shutdown"_s, u"restart"_s};
    QList<Event> events;
    for (const QString &rawLine : listing.split(newline)) {
        const QString line = trimmedHorizontally(rawLine);
        const qsizetype bracket = line.indexOf(u']');
        if (!line.startsWith(u'[') || bracket < 0)
            continue;
        const QStringList tokens = trimmedHorizontally(line.sliced(bracket + 1)).split(blanks, Qt::SkipEmptyParts);
        if (tokens.size() < 4 || tokens[1] != u"at" || !kinds.contains(tokens[0].toLower()))
            continue;
        const QString dateText = tokens[2] + u' ' + tokens[3];
        const auto at = parseDate(dateText);
        if (!at)
            continue;
        std::optional<QString> owner;
        if (tokens.size() >= 6 && tokens[4] == u"by") {
            QString name = tokens.sliced(5).join(u' ');
            if (name.size() > 1 && name.startsWith(u'\'') && name.endsWith(u'\''))
                name = name.sliced(1, name.size() - 2);
            owner = name;
        }
        events.append({tokens[0].toLower(), *at, dateText, owner});
    }
    return events;
}

bool PmsetSchedule::listsWake(const QList<Event> &events, double at)
{
    return std::ranges::any_of(
        events, [&](const Event &event) { return event.kind == u"wake" && std::abs(event.at - at) <= 1; });
}

WakeSchedulePolicy::Decision WakeSchedulePolicy::plan(std::optional<double> dateValue, double now)
{
    if (!std::isfinite(now))
        return Rejected{u"The helper clock is not usable; no wake was scheduled."_s};
    if (!dateValue || !std::isfinite(*dateValue))
        return Rejected{u"scheduleWake requires a finite Unix timestamp; no wake was scheduled."_s};
    if (*dateValue < 0 || *dateValue >= WakeStore::maximumEpoch)
        return Rejected{u"The requested wake time is outside the supported calendar range; no wake was scheduled."_s};
    if (*dateValue - now < minimumLead)
        return Rejected{u"A wake must be at least 30 seconds in the future; no wake was scheduled."_s};
    if (*dateValue - now > maximumHorizon)
        return Rejected{u"A wake must be within 30 days; no wake was scheduled."_s};
    const QString text = PmsetSchedule::format(*dateValue);
    const auto back = text.isEmpty() ? std::nullopt : PmsetSchedule::parseDate(text);
    if (!back || std::abs(*back - *dateValue) >= 1)
        return Rejected{u"The requested wake time does not survive pmset's local MM/dd/yy HH:mm:ss format (timezone "
                        u"or DST edge); no wake was scheduled."_s};
    return Accepted{text, *dateValue};
}

} // namespace orlune::helper
