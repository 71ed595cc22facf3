#pragma once

#include "Platform/Linux/Power/LogindInhibitor.h"
#include "Platform/Power/PowerAssertions.h"
#include "Shared/Foundation/Clock.h"
#include "Shared/Foundation/FileDescriptor.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QVariantMap>

#include <map>
#include <memory>

namespace orlune::platform {

/// The blocking inhibitor locks of the login manager that keep the machine awake, held through a restart of the
/// login manager or of the system bus. A lock stays in force while its descriptor is open and the login manager
/// remembers it, which it does across its own restart unless its state went with it. So when it is back, every lock
/// it no longer lists is taken again; one that cannot be, or all of them when it stays away too long, is closed and
/// reported lost, and so is never counted as held while nothing holds it.
///
/// It has a bus connection of its own, which it opens again after the bus went away. For the main thread.
class LogindLocks : public QObject {
    Q_OBJECT
public:
    using Id = std::uint32_t;

    /// How long the locks are kept on trust while the login manager or the bus is away.
    static constexpr Seconds patience{15};

    explicit LogindLocks(Clock &clock);
    ~LogindLocks() override;

    /// Whether the login manager can be asked now.
    bool isReachable();

    /// A block lock; `what` is a colon-separated list such as "sleep:idle". Ids are never 0, nor used twice.
    Result<Id, ReturnCode> take(const QString &what, const QString &why);
    /// False when the lock is not held, or no longer.
    bool give(Id id);
    bool holds(Id id) const { return m_locks.contains(id); }
    /// Every lock the login manager lists, anyone's; nothing when it cannot be asked.
    std::optional<QList<LogindInhibitor::Listed>> listed();

signals:
    void retaken(Id id);
    void lost(Id id);
    /// What the login manager's block locks, anyone's, keep from happening has changed.
    void blockingChanged();

private slots:
    void ownerChanged(const QString &service, const QString &oldOwner, const QString &newOwner);
    void busDropped();
    void managerChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    struct Lock {
        QString what;
        QString why;
        FileDescriptor descriptor;
    };

    bool connectIfNeeded();
    void waitForReturn();
    void reconnect();
    void takeAgainWhatWasForgotten();
    void giveUpAll();

    Clock &m_clock;
    QString m_connectionName;
    QDBusConnection m_bus{QString()};
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    std::map<Id, Lock> m_locks;
    Id m_lastId = 0;
    Timer m_reconnectTimer;
    Timer m_deadline;
};

} // namespace orlune::platform
