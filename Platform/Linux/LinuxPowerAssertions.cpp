#include "Platform/Linux/LinuxPowerAssertions.h"

#include "Platform/Linux/LogindInhibitor.h"
#include "Shared/Foundation/Text.h"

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

} // namespace

Result<PowerAssertions::Id, ReturnCode> LinuxPowerAssertions::create(Kind kind, const QString &name)
{
    auto lock = LogindInhibitor::inhibit(locksFor(kind), name);
    if (!lock)
        return lock.error();
    const Id id = ++m_lastId;
    m_locks.emplace(id, std::move(*lock));
    return id;
}

ReturnCode LinuxPowerAssertions::release(Id id)
{
    const auto found = m_locks.find(id);
    if (found == m_locks.end())
        return notFound;
    m_locks.erase(found);
    return {};
}

ReturnCode LinuxLidCloseControl::open()
{
    return LogindInhibitor::isReachable() ? ReturnCode{} : notOpen;
}

ReturnCode LinuxLidCloseControl::set(bool preventsSleep)
{
    if (!preventsSleep) {
        m_lock.close();
        return {};
    }
    // Applied again after a display or power change: the lock that is held already does it.
    if (m_lock)
        return {};
    auto lock = LogindInhibitor::inhibit(u"handle-lid-switch"_s, u"Orlune: keeping Mac awake with the lid closed"_s);
    if (!lock)
        return lock.error();
    m_lock = std::move(*lock);
    return {};
}

ReturnCode LinuxLidCloseControl::close()
{
    m_lock.close();
    return {};
}

} // namespace orlune::platform
