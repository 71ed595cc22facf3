#include "Platform/Simulated/Lid/SimulatedClosedLid.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Text.h"

#include <QCoreApplication>

#include <thread>

namespace orlune::platform {

namespace {

// What the power-management layer answers when something goes wrong, as a signed number.
constexpr int simulatedError = -536870212;

QJsonArray hingeReports(const SimulatedMac &mac)
{
    return mac.value(u"hingeReports").toArray();
}

HingeSensor::Report hingeReport(const QJsonValue &entry)
{
    if (entry.isString())
        return {0, 1, QByteArray::fromHex(entry.toString().toLatin1())};
    const QJsonObject object = entry.toObject();
    const QByteArray bytes = QByteArray::fromHex(object.value(u"bytes").toString().toLatin1());
    return {object.value(u"result").toInt(0), object.value(u"reportID").toInt(1), bytes};
}

} // namespace

SimulatedHingeSensor::SimulatedHingeSensor(SimulatedMac &mac) : m_mac(mac)
{
    connect(&mac, &SimulatedMac::changed, this, &SimulatedHingeSensor::deliverNewReports);
}

HingeSensor::Opening SimulatedHingeSensor::open()
{
    if (m_mac.fails(u"hinge.open"_s))
        return {simulatedError, 0};
    if (!m_mac.value(u"hinge").toBool(true))
        return {0, 0};
    m_open = true;
    m_delivered = hingeReports(m_mac).size();
    m_mac.record(u"hinge.open"_s);
    return {0, 1};
}

void SimulatedHingeSensor::close()
{
    if (std::exchange(m_open, false))
        m_mac.record(u"hinge.close"_s);
}

void SimulatedHingeSensor::deliverNewReports()
{
    const QJsonArray reports = hingeReports(m_mac);
    if (!m_open) {
        m_delivered = reports.size();
        return;
    }
    // A list that was replaced by a shorter one starts again.
    if (reports.size() < m_delivered)
        m_delivered = 0;
    while (m_open && m_delivered < reports.size())
        emit reported(hingeReport(reports.at(m_delivered++)));
}

SimulatedSleepNotices::SimulatedSleepNotices(SimulatedMac &mac)
    : m_mac(mac)
    , m_lastRequest(mac.value(u"sleepRequest"))
    , m_lastWakes(mac.value(u"wakes").toInteger())
{
    connect(&mac, &SimulatedMac::changed, this, &SimulatedSleepNotices::notice);
}

bool SimulatedSleepNotices::registerForNotices()
{
    if (m_mac.fails(u"sleep.register"_s))
        return false;
    m_registered = true;
    return true;
}

void SimulatedSleepNotices::allowSleep(Token token)
{
    m_mac.record(u"sleep.allow"_s, {{u"token"_s, token}, {u"pid"_s, QCoreApplication::applicationPid()}});
}

void SimulatedSleepNotices::notice()
{
    const QJsonValue request = m_mac.value(u"sleepRequest");
    const qint64 wakes = m_mac.value(u"wakes").toInteger();
    const bool sleeps = request != std::exchange(m_lastRequest, request) && request.isDouble();
    const bool woke = wakes > std::exchange(m_lastWakes, wakes);
    if (!m_registered)
        return;
    if (sleeps)
        emit willSleep(request.toInteger());
    if (woke)
        emit hasPoweredOn();
}

std::optional<int> SimulatedScreenLock::lockNow()
{
    if (m_mac.fails(u"lockScreen"_s))
        return std::nullopt;
    m_mac.record(u"lockScreen"_s);
    m_mac.set(u"screenLocked"_s, true);
    return m_mac.value(u"lockScreenResult").toInt(0);
}

std::optional<bool> SimulatedScreenLock::isLocked() const
{
    if (m_mac.fails(u"screenLocked"_s))
        return std::nullopt;
    return m_mac.value(u"screenLocked").toBool(false);
}

SimulatedDisplays::SimulatedDisplays(SimulatedMac &mac) : m_mac(mac), m_asleep(mac.value(u"displaysAsleep").toBool())
{
    connect(&mac, &SimulatedMac::changed, this, [this] {
        if (!m_mac.value(u"lidClosed").toBool() && m_mac.value(u"displaysAsleep").toBool())
            m_mac.set(u"displaysAsleep"_s, false);
        const bool asleep = m_mac.value(u"displaysAsleep").toBool();
        if (std::exchange(m_asleep, asleep) != asleep)
            emit powerChanged(asleep);
    });
}

std::optional<int> SimulatedDisplays::externalCount() const
{
    const QJsonValue count = m_mac.value(u"externalDisplays");
    if (count.isNull())
        return std::nullopt;
    return count.toInt(0);
}

ChildProcess::Outcome SimulatedDisplays::sleepNow(Seconds timeout)
{
    using End = ChildProcess::Outcome::End;
    const auto start = std::chrono::steady_clock::now();
    while (m_mac.fault(u"displays.sleep"_s) == u"hang") {
        if (std::chrono::steady_clock::now() - start > timeout)
            return {End::timedOut};
        std::this_thread::sleep_for(10ms);
    }
    if (m_mac.fault(u"displays.sleep"_s) == u"fail")
        return {End::notStarted, -1, {}, {}, u"simulated failure"_s};
    m_mac.record(u"displays.sleep"_s);
    m_mac.set(u"displaysAsleep"_s, true);
    return {End::exited, 0};
}

std::optional<Backlight::Display> SimulatedBacklight::builtInDisplay() const
{
    if (!m_mac.value(u"builtInDisplay").toBool(true))
        return std::nullopt;
    return u"built-in"_s;
}

std::optional<Backlight::Level> SimulatedBacklight::read(const Display &) const
{
    if (m_mac.fails(u"brightness.read"_s))
        return std::nullopt;
    return Level{m_mac.value(u"brightness").toInteger(800), m_mac.value(u"brightnessMaximum").toInteger(1000)};
}

bool SimulatedBacklight::write(const Display &, qint64 raw)
{
    if (m_mac.fails(u"brightness.write"_s))
        return false;
    m_mac.record(u"brightness.set"_s, {{u"raw"_s, raw}});
    m_mac.set(u"brightness"_s, raw);
    return true;
}

} // namespace orlune::platform
