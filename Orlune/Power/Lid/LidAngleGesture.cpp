#include "Orlune/Power/Lid/LidAngleGesture.h"

#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Lid/CloseChime.h"
#include "Orlune/Support/Diagnostics.h"

#include <cmath>

namespace orlune {

namespace {

constexpr Seconds angleLogInterval = 5s;

QString degrees(double angle)
{
    return QString::number(std::lround(angle)) + u"deg"_s;
}

} // namespace

LidAngleGesture::LidAngleGesture(PowerEngine &engine, platform::HingeSensor &sensor, CloseChime &chime, Clock &clock)
    : m_engine(engine)
    , m_chime(chime)
    , m_clock(clock)
    , m_sensor(sensor, clock)
{
    connect(&m_sensor, &LidAngleSensor::angleReported, this, &LidAngleGesture::handleLidAngle);
    connect(&engine, &PowerEngine::monitoringStarted, &m_sensor, &LidAngleSensor::start);
    connect(&engine, &PowerEngine::lidPollStarted, &m_sensor, &LidAngleSensor::checkHealth);
    connect(&engine, &PowerEngine::shutDownBegan, this, &LidAngleGesture::stopSensor);
    connect(&engine, &PowerEngine::sessionEnded, this, &LidAngleGesture::resetGesture);
}

void LidAngleGesture::restartSensor()
{
    stopSensor();
    m_sensor.start();
}

void LidAngleGesture::stopSensor()
{
    m_sensor.stop();
    resetGesture();
    m_lastAngle = 180;
    m_lastAngleLog.reset();
}

void LidAngleGesture::resetGesture()
{
    m_gesture.reset();
    m_armLogged = false;
    m_voidFollowingLogged = false;
}

void LidAngleGesture::handleLidAngle(double angle, Uptime at)
{
    if (!m_sensor.isConnected() || !std::isfinite(angle) || angle < 0 || angle > 360)
        return;
    const double previous = std::exchange(m_lastAngle, angle);
    m_sensor.recordSample(at);
    const Date now = m_clock.now();
    if (!m_lastAngleLog || now - *m_lastAngleLog > angleLogInterval) {
        m_lastAngleLog = now;
        Diagnostics::log(u"lid angle "_s + QString::number(qint64(angle)) + u"°"_s);
    }
    if (CloseChimePolicy::isClearlyOpen(angle))
        m_chime.lidClearlyOpen();
    if (CloseChimePolicy::crossedNearClose(previous, angle, m_engine.lidClosed()))
        m_chime.requestCloseSound();

    if (!m_engine.isShuttingDown())
        followGesture(angle, previous, at);
    // A close seen by the angle is followed at once by a look at the lid switch.
    m_engine.pollLid();
}

void LidAngleGesture::followGesture(double angle, double previous, Uptime at)
{
    CloseGestureSample sample;
    sample.angle = angle;
    sample.timestamp = at.time_since_epoch().count();
    sample.shaped = CloseGesturePolicy::closedFraction(angle);
    sample.watching = !m_engine.isArmed();
    bool reset = false;
    switch (m_gesture.push(sample).kind) {
    case CloseGestureDecision::Kind::none:
        break;
    case CloseGestureDecision::Kind::voided:
        if (m_engine.isArmed()) {
            Diagnostics::log(u"armed close: void released @"_s + degrees(angle));
            m_engine.disarm(u"the close gesture reversed"_s);
        } else {
            reset = true;
        }
        break;
    case CloseGestureDecision::Kind::cancelled:
        reset = true;
        break;
    case CloseGestureDecision::Kind::armed:
        reset = !gestureEngaged(angle, previous);
        break;
    }
    if (reset)
        resetGesture();
}

bool LidAngleGesture::gestureEngaged(double angle, double previous)
{
    if (m_engine.isArmed()) {
        if (!m_armLogged)
            return true;
        if (m_gesture.reverseTravel == 0) {
            m_voidFollowingLogged = false;
        } else if (m_gesture.reverseTravel >= 1 && !m_voidFollowingLogged) {
            Diagnostics::log(u"armed close: void following @"_s + degrees(angle));
            m_voidFollowingLogged = true;
        }
        return true;
    }
    // With the lid already shut, a tilt no longer arms.
    if (m_engine.lidClosed() || m_engine.readLidClosed())
        return false;
    Diagnostics::log(u"gesture: armed via tilt @"_s + degrees(angle) + u" (closed "_s
                     + degrees(std::max(0.0, double(std::lround(previous - angle)))) + u")"_s);
    m_armLogged = m_engine.arm(u"a lid tilt"_s, ArmSessionLifetime::oneClose);
    return m_armLogged;
}

} // namespace orlune
