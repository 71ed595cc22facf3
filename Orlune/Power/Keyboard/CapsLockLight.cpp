#include "Orlune/Power/Keyboard/CapsLockLight.h"

#include "Orlune/Support/Diagnostics.h"
#include "Platform/Input/CapsLockKey.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

constexpr Seconds pollInterval = 0.1s;
/// Our own write shows up in the next polls; it is not the user's.
constexpr Seconds ignoreAfterWrite = 0.2s;

} // namespace

CapsLockLight::CapsLockLight(platform::CapsLockKey &key, Clock &clock) : m_key(key), m_clock(clock), m_tasks(clock) { }

CapsLockLight::~CapsLockLight()
{
    if (m_opened)
        m_key.close();
}

bool CapsLockLight::readLock() const
{
    // The connection is opened on first use, and kept until the switch stops.
    if (!std::exchange(m_opened, true))
        m_key.open();
    if (const std::optional<bool> lock = m_key.readLock())
        return *lock;
    return m_key.lockFlag();
}

bool CapsLockLight::isLit() const
{
    return readLock();
}

bool CapsLockLight::startWatching()
{
    if (m_watching)
        return true;
    m_watching = true;
    m_lastObserved = readLock();
    m_ignoreUntil.reset();
    // Told of a change, it is taken in after whatever told of it, a write of our own included, has returned.
    m_keyChanges = connect(&m_key, &platform::CapsLockKey::changed, this, [this] { m_tasks.post([this] { poll(); }); });
    watchLock();
    Diagnostics::log(u"caps lock switch watching (currently "_s + (m_lastObserved ? u"on"_s : u"off"_s) + u")"_s);
    return true;
}

void CapsLockLight::watchLock()
{
    if (m_key.tellsChanges())
        m_watcher.reset();
    else if (!m_watcher)
        m_watcher = m_clock.every(pollInterval, [this] { m_tasks.post([this] { poll(); }); });
}

void CapsLockLight::stopWatching()
{
    m_watcher.reset();
    disconnect(std::exchange(m_keyChanges, {}));
    m_watching = false;
    if (std::exchange(m_opened, false))
        m_key.close();
    m_ignoreUntil.reset();
    Diagnostics::log(u"caps lock switch stopped"_s);
}

void CapsLockLight::poll()
{
    if (!m_watching)
        return;
    // A connection that told of changes may have gone meanwhile.
    watchLock();
    const bool secure = m_key.secureInputActive();
    const bool lit = readLock();
    // A change made while a password field holds the keyboard, or by our own write, is taken in silently.
    const bool ignored = secure || (m_ignoreUntil && m_clock.now() < *m_ignoreUntil);
    if (ignored || lit == m_lastObserved) {
        m_lastObserved = lit;
        return;
    }
    m_lastObserved = lit;
    emit changed(lit);
}

bool CapsLockLight::set(bool lit)
{
    if (!m_watching) {
        Diagnostics::log(u"caps lock change skipped: component is off"_s);
        return false;
    }
    return writeLock(lit);
}

bool CapsLockLight::writeLock(bool lit)
{
    m_opened = true;
    if (!m_key.open()) {
        Diagnostics::log(u"caps lock unavailable: no IOHIDSystem connection"_s);
        return false;
    }
    const int setStatus = m_key.writeLock(lit);
    const auto readBack = m_key.readLock();
    const int readStatus = readBack ? 0 : -536870212;
    const bool actual = readBack.value_or(!lit);
    const bool verified = setStatus == 0 && readStatus == 0 && actual == lit;
    if (verified) {
        m_lastObserved = actual;
        m_ignoreUntil = m_clock.now() + ignoreAfterWrite;
    }
    Diagnostics::log(u"caps lock native requested="_s + Text::fromBool(lit) + u" set="_s + QString::number(setStatus)
                     + u" read="_s + QString::number(readStatus) + u" actual="_s + Text::fromBool(actual)
                     + u" verified="_s + Text::fromBool(verified));
    return verified;
}

void CapsLockLight::reportTrust(bool trusted)
{
    Diagnostics::log(u"accessibility trusted="_s + Text::fromBool(trusted));
}

} // namespace orlune
