#include "Platform/Linux/Power/LinuxPowerAssertions.h"

#include "Platform/Linux/Lid/LinuxClosedLid.h"
#include "Platform/Linux/Power/DesktopInhibitors.h"
#include "Platform/Linux/Power/DesktopLidHandover.h"
#include "Platform/Linux/Power/LogindLocks.h"
#include "Platform/Linux/Words/LinuxWords.h"
#include "Platform/Power/PowerSource.h"
#include "Shared/Foundation/Text.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <unistd.h>

namespace orlune::platform {

namespace {

constexpr ReturnCode notFound{-536870208};
constexpr ReturnCode notOpen{-536870195};

QString locksFor(PowerAssertions::Kind kind)
{
    switch (kind) {
    case PowerAssertions::Kind::preventUserIdleSystemSleep:
        return u"sleep:idle"_s;
    case PowerAssertions::Kind::preventUserIdleDisplaySleep:
        return u"idle"_s;
    case PowerAssertions::Kind::preventSystemSleep:
        return u"sleep"_s;
    }
    return {};
}

DesktopInhibitors::Kind desktopInhibitorFor(PowerAssertions::Kind kind)
{
    return kind == PowerAssertions::Kind::preventUserIdleDisplaySleep ? DesktopInhibitors::Kind::idle
                                                                      : DesktopInhibitors::Kind::suspend;
}

} // namespace

LinuxPowerAssertions::LinuxPowerAssertions(LogindLocks &locks, DesktopInhibitors &desktop)
    : m_locks(locks)
    , m_desktop(desktop)
{
    connect(&m_desktop, &DesktopInhibitors::noticed, this, &PowerAssertions::noticed);
    connect(&m_locks, &LogindLocks::retaken, this, [this](Id id) {
        if (m_held.contains(id))
            emit retaken(id);
    });
    connect(&m_locks, &LogindLocks::lost, this, [this](Id id) {
        if (!m_held.erase(id))
            return;
        m_desktop.release(id);
        emit lost(id);
    });
}

Result<PowerAssertions::Id, ReturnCode> LinuxPowerAssertions::create(Kind kind, const QString &name)
{
    // The login manager and the desktop list the reason to whoever asks, so it is said in this platform's words.
    const QString reason = linuxWords().say(name);
    const auto id = m_locks.take(locksFor(kind), reason);
    if (!id)
        return id;
    m_held.insert(*id);
    m_desktop.hold(*id, desktopInhibitorFor(kind), reason);
    return id;
}

ReturnCode LinuxPowerAssertions::release(Id id)
{
    if (!m_held.erase(id))
        return notFound;
    m_desktop.release(id);
    return m_locks.give(id) ? ReturnCode{} : notFound;
}

LinuxLidCloseControl::LinuxLidCloseControl(LogindLocks &locks, DesktopLidHandover &desktops, const Lid &lid,
                                           const PowerSource &power)
    : m_locks(locks)
    , m_desktops(desktops)
    , m_lid(lid)
    , m_power(power)
{
    connect(&m_desktops, &DesktopLidHandover::noticed, this, &LidCloseControl::noticed);
    // Whoever takes the lid switch while it is held, or a power manager brought round since, changes who else acts.
    connect(&m_locks, &LogindLocks::blockingChanged, this, &LinuxLidCloseControl::findOtherHandlersWhileHeld);
    connect(&m_desktops, &DesktopLidHandover::broughtRound, this, &LinuxLidCloseControl::findOtherHandlersWhileHeld);
    connect(&m_locks, &LogindLocks::retaken, this, [this](std::uint32_t id) {
        if (m_lock == id)
            emit retaken();
    });
    connect(&m_locks, &LogindLocks::lost, this, [this](std::uint32_t id) {
        if (m_lock != id)
            return;
        m_lock.reset();
        // Nothing is left to clear once the lock is lost, so the desktops get their lid back now.
        actOnALidLeftClosed(m_desktops.giveBack());
        m_otherHandlers.clear();
        emit lost();
    });
}

ReturnCode LinuxLidCloseControl::open()
{
    // Opened when the power engine starts: what a crashed session left changed is put back first.
    if (!std::exchange(m_opened, true))
        m_desktops.putBackAfterCrash();
    return m_locks.isReachable() ? ReturnCode{} : notOpen;
}

ReturnCode LinuxLidCloseControl::set(bool preventsSleep)
{
    if (!preventsSleep) {
        if (m_lock)
            m_locks.give(*std::exchange(m_lock, std::nullopt));
        actOnALidLeftClosed(m_desktops.giveBack());
        m_otherHandlers.clear();
        return {};
    }
    // Applied again after a display or power change: the lock that is held already does it.
    if (m_lock)
        return {};
    const auto lock =
        m_locks.take(u"handle-lid-switch"_s, linuxWords().say(u"Orlune: keeping Mac awake with the lid closed"_s));
    if (!lock)
        return lock.error();
    m_lock = *lock;
    m_desktops.take();
    findOtherHandlers();
    return {};
}

void LinuxLidCloseControl::findOtherHandlersWhileHeld()
{
    if (m_lock)
        findOtherHandlers();
}

/// Each one is logged as it turns up, and again when it has gone.
void LinuxLidCloseControl::findOtherHandlers()
{
    QStringList found;
    const auto note = [&](const QString &handler, const QString &line) {
        found.append(handler);
        if (!m_otherHandlers.contains(handler))
            emit noticed(line);
    };
    for (const QString &desktop : m_desktops.notBroughtRound()) {
        const QString handler = desktop + u"'s power manager (its lid setting could not be changed)"_s;
        note(handler, u"the lid is also handled by "_s + handler + u"; closing the lid may still suspend"_s);
    }
    const auto listed = m_locks.listed();
    const QSet<quint32> broughtRound = m_desktops.leavingTheLidAlone();
    for (const LogindInhibitor::Listed &lock : listed.value_or(QList<LogindInhibitor::Listed>())) {
        // Orlune's, of this run or of another user's, keeps the lid awake as this one does.
        const bool ours = lock.pid == quint32(::getpid()) || lock.who == u"Orlune";
        if (ours || lock.mode != u"block" || !lock.what.split(u':').contains(u"handle-lid-switch")
            || broughtRound.contains(lock.pid))
            continue;
        const QString handler = lock.who + u" ("_s + lock.why + u")"_s;
        note(handler, u"the lid switch is also held by "_s + handler + u"; closing the lid may still suspend"_s);
    }
    for (const QString &handler : std::as_const(m_otherHandlers)) {
        if (!found.contains(handler))
            emit noticed(u"the lid is no longer handled by "_s + handler);
    }
    if (std::exchange(m_otherHandlers, found) != m_otherHandlers)
        emit otherLidHandlersChanged();
}

void LinuxLidCloseControl::actOnALidLeftClosed(const QStringList &desktops)
{
    if (desktops.isEmpty())
        return;
    // Once the session has given back everything it held, so that nothing of ours keeps the machine awake.
    QMetaObject::invokeMethod(
        this,
        [this, desktops] {
            if (m_lock || m_lid.isClosed() != true)
                return;
            const bool onBattery = m_power.providingType() == u"Battery Power";
            for (const QString &desktop : desktops)
                doLidAction(desktop, m_desktops.actionForAClosedLid(desktop, onBattery));
        },
        Qt::QueuedConnection);
}

void LinuxLidCloseControl::doLidAction(const QString &desktop, std::optional<DesktopLidSetting::LidAction> action)
{
    const QString closed = u"the lid is closed as "_s + desktop + u"'s power manager gets it back: "_s;
    if (!action)
        return emit noticed(closed + u"its lid action could not be read, so nothing is done"_s);
    switch (*action) {
    case DesktopLidSetting::LidAction::nothing:
        return;
    case DesktopLidSetting::LidAction::suspend:
        return askLoginManager(u"Suspend"_s, closed + u"suspending, as it would"_s);
    case DesktopLidSetting::LidAction::hibernate:
        return askLoginManager(u"Hibernate"_s, closed + u"hibernating, as it would"_s);
    case DesktopLidSetting::LidAction::lock:
        emit noticed(closed + u"locking the screen, as it would"_s);
        if (LinuxScreenLock().lockNow() != 0)
            emit noticed(u"the screen could not be locked"_s);
        return;
    }
}

void LinuxLidCloseControl::askLoginManager(const QString &method, const QString &doing)
{
    emit noticed(doing);
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                                       u"org.freedesktop.login1.Manager"_s, method);
    call << false;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        if (finished->isError())
            emit noticed(u"the login manager did not "_s + method.toLower() + u": "_s + finished->error().message());
    });
}

ReturnCode LinuxLidCloseControl::close()
{
    return set(false);
}

} // namespace orlune::platform
