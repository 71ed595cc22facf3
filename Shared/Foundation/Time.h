#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace orlune {

using namespace std::chrono_literals;

using Seconds = std::chrono::duration<double>;

/// A wall-clock moment: for whatever is shown, stored or compared with other programs' files.
using Date = std::chrono::time_point<std::chrono::system_clock, Seconds>;

/// A moment on a clock that nobody can set and that stands still in sleep: for measuring durations.
using Uptime = std::chrono::time_point<std::chrono::steady_clock, Seconds>;

constexpr Date dateSince1970(double seconds)
{
    return Date(Seconds(seconds));
}

constexpr double secondsSince1970(Date date)
{
    return date.time_since_epoch().count();
}

namespace Iso8601 {

/// "2026-03-01T08:15:30Z"
QString format(Date date);

/// "2026-03-01T08:15:30.125Z"
QString formatWithFraction(Date date);

/// A date and time, with or without a fraction. Nothing unless the text names its zone.
std::optional<Date> parse(const QString &text);

} // namespace Iso8601

} // namespace orlune
