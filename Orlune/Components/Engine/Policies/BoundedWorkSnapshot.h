#pragma once

#include "Shared/Foundation/Time.h"

#include <QSet>
#include <QString>

#include <optional>

namespace orlune {

/// A hold over the work that was seen when it began. Work that starts later never extends it, and once it has
/// ended it stays ended until it begins again.
class BoundedWorkSnapshot {
public:
    void begin(QSet<QString> ids, Date now);
    void reset() { *this = {}; }

    /// Whether the hold still applies. It ends when its work is gone, when `maximum` has passed since it began, or
    /// when all that is left has waited on the user for `waitingMaximum`.
    bool active(const QSet<QString> &current, const QSet<QString> &waiting, Date now, Seconds maximum,
                std::optional<Seconds> waitingMaximum);

    bool hasStarted() const { return m_started.has_value(); }
    std::optional<Date> started() const { return m_started; }
    bool isCompleted() const { return m_completed; }

private:
    QSet<QString> m_ids;
    std::optional<Date> m_started;
    std::optional<Date> m_waitingSince;
    bool m_completed = false;
};

} // namespace orlune
