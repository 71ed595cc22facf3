#include "Orlune/Power/Lid/LidAngleSensor.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

constexpr int angleReportID = 1;

} // namespace

LidAngleSensor::LidAngleSensor(platform::HingeSensor &sensor, Clock &clock)
    : m_sensor(sensor)
    , m_clock(clock)
    , m_tasks(clock)
{
    connect(&sensor, &platform::HingeSensor::reported, this, [this](const platform::HingeSensor::Report &report) {
        const auto degrees = angle(report);
        if (!m_connected || !degrees)
            return;
        const Uptime at = m_clock.uptime();
        m_tasks.post([this, degrees = *degrees, at] { emit angleReported(degrees, at); });
    });
}

std::optional<double> LidAngleSensor::angle(const platform::HingeSensor::Report &report)
{
    if (report.result != 0 || report.reportID != angleReportID || report.bytes.size() < 3)
        return std::nullopt;
    const auto low = quint8(report.bytes.at(1));
    const auto high = quint8(report.bytes.at(2));
    return double(low | (high << 8));
}

void LidAngleSensor::start()
{
    if (m_connected || (m_toldUnavailable && !m_sensor.canHaveSensor()))
        return;
    m_health.beginAttempt(m_clock.uptime());
    const platform::HingeSensor::Opening opening = m_sensor.open();
    if (opening.connected()) {
        m_connected = true;
        m_active = false;
        Diagnostics::log(u"lid angle sensor connected; awaiting valid report"_s);
        return;
    }
    m_sensor.close();
    m_toldUnavailable = true;
    Diagnostics::log(u"lid angle sensor unavailable (open "_s + QString::number(opening.status) + u", devices "_s
                     + QString::number(opening.devices) + u"); registry polling active"_s);
}

void LidAngleSensor::stop()
{
    if (std::exchange(m_connected, false))
        m_sensor.close();
    m_active = false;
    m_health.reset();
}

void LidAngleSensor::checkHealth()
{
    const Uptime now = m_clock.uptime();
    if (m_health.isFresh(now))
        return;
    if (std::exchange(m_active, false))
        Diagnostics::log(u"lid angle reports stale; registry polling continues"_s);
    // A machine that can have no sensor was told about once; asking it again every 10 s would only fill the log.
    if (!m_sensor.canHaveSensor() && m_toldUnavailable)
        return;
    if (m_health.shouldRestart(now)) {
        stop();
        start();
    }
}

bool LidAngleSensor::recordSample(Uptime at)
{
    m_health.recordSample(at);
    if (std::exchange(m_active, true))
        return false;
    Diagnostics::log(u"lid angle sensor delivering valid reports"_s);
    return true;
}

} // namespace orlune
