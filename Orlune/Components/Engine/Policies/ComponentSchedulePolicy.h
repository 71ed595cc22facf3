#pragma once

#include "Shared/Foundation/Time.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace orlune {

/// The weekly window of "Arm on a Schedule". An overnight window belongs to the day on which it starts.
namespace ComponentSchedulePolicy {

/// `weekdays` count from 1, Sunday, to 7, Saturday. A window whose ends cannot be read, or that starts where it
/// ends, is empty.
bool contains(Date now, const QString &start, const QString &end, const QList<qint64> &weekdays,
              const QTimeZone &zone = QTimeZone::systemTimeZone());

/// "HH:mm", hours and minutes of one or two digits, as minutes after midnight.
std::optional<int> parse(const QString &time);

} // namespace ComponentSchedulePolicy

} // namespace orlune
