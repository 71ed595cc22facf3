#include "Platform/Simulated/SimulatedPowerAssertions.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Text.h"

#include <QCoreApplication>

namespace orlune::platform {

namespace {

QString kindName(PowerAssertions::Kind kind)
{
    switch (kind) {
    case PowerAssertions::Kind::preventUserIdleSystemSleep:
        return u"PreventUserIdleSystemSleep"_s;
    case PowerAssertions::Kind::preventUserIdleDisplaySleep:
        return u"PreventUserIdleDisplaySleep"_s;
    case PowerAssertions::Kind::preventSystemSleep:
        return u"PreventSystemSleep"_s;
    }
    return {};
}

QJsonObject owned(QJsonObject details)
{
    details.insert(u"pid", QCoreApplication::applicationPid());
    return details;
}

} // namespace

Result<PowerAssertions::Id, ReturnCode> SimulatedPowerAssertions::create(Kind kind, const QString &name)
{
    if (m_mac.fails(u"assertion.create"_s))
        return simulatedFailure;
    const std::scoped_lock lock(m_mutex);
    const Id id = ++m_lastId;
    m_held.insert(id);
    m_mac.record(u"assertion.create"_s, owned({{u"id"_s, qint64(id)}, {u"type"_s, kindName(kind)}, {u"name"_s, name}}));
    return id;
}

ReturnCode SimulatedPowerAssertions::release(Id id)
{
    if (m_mac.fails(u"assertion.release"_s))
        return simulatedFailure;
    const std::scoped_lock lock(m_mutex);
    if (!m_held.erase(id))
        return simulatedFailure;
    m_mac.record(u"assertion.release"_s, owned({{u"id"_s, qint64(id)}}));
    return {};
}

std::optional<int> SimulatedPowerAssertions::macOSMajorVersion() const
{
    return m_mac.value(u"macOSVersion").toInt(26);
}

ReturnCode SimulatedLidCloseControl::open()
{
    if (m_mac.fails(u"lidCloseControl.open"_s))
        return simulatedFailure;
    m_isOpen = true;
    return {};
}

ReturnCode SimulatedLidCloseControl::set(bool preventsSleep)
{
    const QString call = preventsSleep ? u"lidCloseControl.enable"_s : u"lidCloseControl.clear"_s;
    if (!m_isOpen || m_mac.fails(call))
        return simulatedFailure;
    if (std::exchange(m_preventsSleep, preventsSleep) != preventsSleep)
        m_mac.record(call, owned({}));
    return {};
}

ReturnCode SimulatedLidCloseControl::close()
{
    if (m_mac.fails(u"lidCloseControl.close"_s))
        return simulatedFailure;
    m_isOpen = false;
    return {};
}

} // namespace orlune::platform
