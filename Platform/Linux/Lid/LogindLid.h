#pragma once

#include <QObject>
#include <QVariantMap>

#include <optional>

namespace orlune::platform {

/// What the login manager says of the lid, its LidClosed, kept in memory and brought up to date by its change signal.
/// Empty until it has answered, and while it is not running.
class LogindLid : public QObject {
    Q_OBJECT
public:
    /// Starts listening on first use, and asks once.
    void startIfNeeded();

    std::optional<bool> isClosed() const { return m_closed; }

signals:
    void changed();

private slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    void ask();
    void take(std::optional<bool> closed);

    bool m_started = false;
    std::optional<bool> m_closed;
};

} // namespace orlune::platform
