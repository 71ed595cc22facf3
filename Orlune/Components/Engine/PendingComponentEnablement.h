#pragma once

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>

namespace orlune {

/// One token for each protected component whose switch-on waits for the helper. An answer whose token was
/// cancelled or replaced in the meantime changes nothing.
class PendingComponentEnablement {
public:
    /// None when an enable of that component is already in flight.
    std::optional<QUuid> begin(const QString &componentID)
    {
        if (m_requests.contains(componentID))
            return std::nullopt;
        const QUuid token = QUuid::createUuid();
        m_requests.insert(componentID, token);
        return token;
    }
    void cancel(const QString &componentID) { m_requests.remove(componentID); }
    void cancelAll() { m_requests.clear(); }
    /// True only for the token stored for that component, which is then used up.
    bool consume(const QString &componentID, const QUuid &token)
    {
        const auto stored = m_requests.constFind(componentID);
        if (stored == m_requests.cend() || *stored != token)
            return false;
        m_requests.erase(stored);
        return true;
    }

private:
    QHash<QString, QUuid> m_requests;
};

} // namespace orlune
