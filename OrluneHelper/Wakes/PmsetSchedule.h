#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace orlune::helper {

/// pmset's date-time texts in local time, and its schedule listing.
namespace PmsetSchedule {

struct Event {
    bool operator==(const Event &) const = default;

    QString kind;
    double at = 0;
    QString dateText;
    std::optional<QString> owner;
};

/// "MM/dd/yy HH:mm:ss", the form pmset is given; empty outside 1970 to 2099.
QString format(double seconds);
/// The canonical "MM/dd/yyyy HH:mm:ss" of a two- or four-digit-year text; two-digit years are 20yy.
std::optional<QString> canonicalText(const QString &text);
/// Nothing for a date that does not exist, or a local time that a daylight-saving change skips.
std::optional<double> parseDate(const QString &text);
/// The lines of the form "[n] kind at date time [by owner]"; every other line is ignored.
QList<Event> parse(const QString &listing);

/// Whether the listing holds a wake within a second of the time.
bool listsWake(const QList<Event> &events, double at);

} // namespace PmsetSchedule

/// Whether a wake may be asked for at all.
namespace WakeSchedulePolicy {

constexpr double minimumLead = 30;
constexpr double maximumHorizon = 2592000;

struct Accepted {
    QString text;
    double at;
};
struct Rejected {
    QString message;
};
using Decision = std::variant<Accepted, Rejected>;

Decision plan(std::optional<double> dateValue, double now);

} // namespace WakeSchedulePolicy

} // namespace orlune::helper
