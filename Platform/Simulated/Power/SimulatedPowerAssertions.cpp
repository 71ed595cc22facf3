#include "Platform/Simulated/Power/SimulatedPowerAssertions.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Text.h"

#include <QCoreApplication>

#include <vector>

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

double dropCount(const SimulatedMac &mac)
{
    return mac.value(u"powerLocksDropped").toDouble();
}

} // namespace

SimulatedLockDrops::SimulatedLockDrops(const SimulatedMac &mac) : m_seen(dropCount(mac)) { }

bool SimulatedLockDrops::rose(const SimulatedMac &mac)
{
    const double now = dropCount(mac);
    return std::exchange(m_seen, now) < now;
}

SimulatedPowerAssertions::SimulatedPowerAssertions(SimulatedMac &mac) : m_mac(mac), m_drops(mac)
{
    connect(&m_mac, &SimulatedMac::changed, this, [this] {
        if (m_drops.rose(m_mac))
            takeAgain();
    });
}

Result<PowerAssertions::Id, ReturnCode> SimulatedPowerAssertions::create(Kind kind, const QString &name)
{
    if (m_mac.fails(u"assertion.create"_s))
        return simulatedFailure;
    const std::scoped_lock lock(m_mutex);
    const Id id = ++m_lastId;
    record(id, m_held.emplace(id, Held{kind, name}).first->second);
    return id;
}

void SimulatedPowerAssertions::record(Id id, const Held &held)
{
    m_mac.record(u"assertion.create"_s,
                 owned({{u"id"_s, qint64(id)}, {u"type"_s, kindName(held.kind)}, {u"name"_s, held.name}}));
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

void SimulatedPowerAssertions::takeAgain()
{
    std::vector<Id> retaken;
    std::vector<Id> lost;
    {
        const std::scoped_lock lock(m_mutex);
        for (auto held = m_held.begin(); held != m_held.end();) {
            if (!m_mac.fails(u"assertion.create"_s)) {
                record(held->first, held->second);
                retaken.push_back(held->first);
                ++held;
                continue;
            }
            m_mac.record(u"assertion.lost"_s, owned({{u"id"_s, qint64(held->first)}}));
            lost.push_back(held->first);
            held = m_held.erase(held);
        }
    }
    for (const Id id : retaken)
        emit this->retaken(id);
    for (const Id id : lost)
        emit this->lost(id);
}

std::optional<int> SimulatedPowerAssertions::macOSMajorVersion() const
{
    return m_mac.value(u"macOSVersion").toInt(26);
}

SimulatedLidCloseControl::SimulatedLidCloseControl(SimulatedMac &mac) : m_mac(mac), m_drops(mac)
{
    connect(&m_mac, &SimulatedMac::changed, this, [this] {
        if (m_drops.rose(m_mac))
            takeAgain();
    });
}

void SimulatedLidCloseControl::takeAgain()
{
    if (!m_preventsSleep)
        return;
    if (!m_mac.fails(u"lidCloseControl.enable"_s)) {
        m_mac.record(u"lidCloseControl.enable"_s, owned({}));
        emit retaken();
        return;
    }
    m_preventsSleep = false;
    m_mac.record(u"lidCloseControl.lost"_s, owned({}));
    emit lost();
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
