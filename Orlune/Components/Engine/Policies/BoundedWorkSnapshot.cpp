#include "Orlune/Components/Engine/Policies/BoundedWorkSnapshot.h"

#include <algorithm>

namespace orlune {

void BoundedWorkSnapshot::begin(QSet<QString> ids, Date now)
{
    m_ids = std::move(ids);
    m_started = now;
    m_waitingSince.reset();
    m_completed = false;
}

bool BoundedWorkSnapshot::active(const QSet<QString> &current, const QSet<QString> &waiting, Date now, Seconds maximum,
                                 std::optional<Seconds> waitingMaximum)
{
    if (m_completed || !m_started)
        return false;
    const QSet<QString> remaining = QSet<QString>(current).intersect(m_ids);
    if (remaining.isEmpty() || now - *m_started >= maximum) {
        m_completed = true;
        return false;
    }
    if (std::ranges::any_of(remaining, [&](const QString &id) { return !waiting.contains(id); })) {
        m_waitingSince.reset();
        return true;
    }
    if (!m_waitingSince)
        m_waitingSince = now;
    if (!waitingMaximum || now - *m_waitingSince < *waitingMaximum)
        return true;
    m_completed = true;
    return false;
}

} // namespace orlune
