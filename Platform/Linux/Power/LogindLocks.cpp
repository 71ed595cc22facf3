#include "Platform/Linux/Power/LogindLocks.h"

#include "Platform/Linux/Power/LogindInhibitor.h"
#include "Shared/Foundation/Text.h"

#include <QDBusConnectionInterface>

#include <unistd.h>

#include <vector>

namespace orlune::platform {

namespace {

const QString login1 = u"org.freedesktop.login1"_s;
const QString managerPath = u"/org/freedesktop/login1"_s;
const QString managerInterface = u"org.freedesktop.login1.Manager"_s;
const QString blockInhibited = u"BlockInhibited"_s;
constexpr ReturnCode notAvailable{-536870201};
constexpr Seconds reconnectInterval{1};

QString uniqueConnectionName()
{
    static int made = 0;
    return u"orlune.logindLocks."_s + QString::number(++made);
}

} // namespace

LogindLocks::LogindLocks(Clock &clock) : m_clock(clock), m_connectionName(uniqueConnectionName()) { }

LogindLocks::~LogindLocks()
{
    m_locks.clear();
    m_watcher.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool LogindLocks::isReachable()
{
    return connectIfNeeded();
}

Result<LogindLocks::Id, ReturnCode> LogindLocks::take(const QString &what, const QString &why)
{
    if (!connectIfNeeded())
        return notAvailable;
    auto descriptor = LogindInhibitor::inhibit(m_bus, what, why);
    if (!descriptor)
        return descriptor.error();
    const Id id = ++m_lastId;
    m_locks.emplace(id, Lock{what, why, std::move(*descriptor)});
    return id;
}

bool LogindLocks::give(Id id)
{
    if (!m_locks.erase(id))
        return false;
    if (m_locks.empty()) {
        m_deadline.reset();
        m_reconnectTimer.reset();
    }
    return true;
}

std::optional<QList<LogindInhibitor::Listed>> LogindLocks::listed()
{
    if (!connectIfNeeded())
        return std::nullopt;
    return LogindInhibitor::list(m_bus);
}

bool LogindLocks::connectIfNeeded()
{
    if (m_bus.isConnected())
        return true;
    // A connection that has gone keeps its name, and would be handed out again as it is.
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, m_connectionName);
    if (!m_bus.isConnected())
        return false;
    // A watcher moved to a new connection hears nothing there, so each connection has its own.
    m_watcher = std::make_unique<QDBusServiceWatcher>(login1, m_bus, QDBusServiceWatcher::WatchForOwnerChange);
    connect(m_watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, this, &LogindLocks::ownerChanged);
    m_bus.connect(QString(), u"/org/freedesktop/DBus/Local"_s, u"org.freedesktop.DBus.Local"_s, u"Disconnected"_s, this,
                  SLOT(busDropped()));
    m_bus.connect(login1, managerPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s, this,
                  SLOT(managerChanged(QString, QVariantMap, QStringList)));
    return true;
}

void LogindLocks::managerChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
{
    if (interface == managerInterface && (changed.contains(blockInhibited) || invalidated.contains(blockInhibited)))
        emit blockingChanged();
}

void LogindLocks::ownerChanged(const QString &, const QString &, const QString &newOwner)
{
    if (newOwner.isEmpty())
        waitForReturn();
    else
        takeAgainWhatWasForgotten();
}

void LogindLocks::busDropped()
{
    // The connection is closed for good; a new one is opened from the timer, outside its own signal.
    m_bus = QDBusConnection(QString());
    waitForReturn();
}

void LogindLocks::waitForReturn()
{
    if (m_locks.empty())
        return;
    if (!m_deadline)
        m_deadline = m_clock.after(patience, [this] { giveUpAll(); });
    if (!m_bus.isConnected() && !m_reconnectTimer)
        m_reconnectTimer = m_clock.every(reconnectInterval, [this] { reconnect(); });
}

void LogindLocks::reconnect()
{
    if (!connectIfNeeded())
        return;
    m_reconnectTimer.reset();
    // Already back: the watcher on the new connection saw no change.
    if (m_bus.interface() && m_bus.interface()->isServiceRegistered(login1))
        takeAgainWhatWasForgotten();
}

void LogindLocks::takeAgainWhatWasForgotten()
{
    if (m_locks.empty())
        return;
    const auto listed = LogindInhibitor::list(m_bus);
    if (!listed)
        return waitForReturn();
    m_deadline.reset();
    m_reconnectTimer.reset();
    const auto pid = quint32(::getpid());
    std::vector<Id> forgotten;
    for (const auto &[id, lock] : m_locks) {
        if (!listed->contains(LogindInhibitor::Listed{lock.what, lock.why, u"block"_s, pid, u"Orlune"_s}))
            forgotten.push_back(id);
    }
    // Whoever hears of a loss may give back other locks at once.
    for (const Id id : forgotten) {
        const auto found = m_locks.find(id);
        if (found == m_locks.end())
            continue;
        auto again = LogindInhibitor::inhibit(m_bus, found->second.what, found->second.why);
        if (again) {
            found->second.descriptor = std::move(*again);
            emit retaken(id);
        } else {
            m_locks.erase(found);
            emit lost(id);
        }
    }
}

void LogindLocks::giveUpAll()
{
    m_deadline.reset();
    m_reconnectTimer.reset();
    // One at a time: whoever hears of a loss may give back the others, which must then still be there to give.
    while (!m_locks.empty()) {
        const Id id = m_locks.begin()->first;
        m_locks.erase(m_locks.begin());
        emit lost(id);
    }
}

} // namespace orlune::platform
