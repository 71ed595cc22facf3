#include "Orlune/Kit/Quick/SpringMotion.h"

namespace orlune {

SpringMotion::SpringMotion(QObject *parent)
    : QObject(parent)
    , m_spring(AppMotion::parameters(AppMotion::Preset::feedback))
{
    m_timer.setInterval(16);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SpringMotion::tick);
}

void SpringMotion::setTarget(double target)
{
    if (m_initialised && target == m_spring.target())
        return;
    m_spring.setTarget(target);
    emit targetChanged();
    // The first value a binding gives is where the control rests, not somewhere to move to.
    if (!m_initialised || m_reduceMotion) {
        m_initialised = true;
        settle();
        return;
    }
    if (!m_timer.isActive()) {
        m_lastFrame.start();
        m_timer.start();
        emit runningChanged();
    }
}

void SpringMotion::setPreset(int preset)
{
    if (std::exchange(m_preset, preset) == preset)
        return;
    const double value = m_spring.value(), target = m_spring.target();
    m_spring = Spring(AppMotion::parameters(AppMotion::Preset(preset)), value);
    m_spring.setTarget(target);
    emit presetChanged();
}

void SpringMotion::setReduceMotion(bool reduce)
{
    if (std::exchange(m_reduceMotion, reduce) == reduce)
        return;
    emit reduceMotionChanged();
    if (reduce)
        settle();
}

void SpringMotion::settle()
{
    const bool moved = m_spring.value() != m_spring.target();
    m_spring.settle();
    if (m_timer.isActive()) {
        m_timer.stop();
        emit runningChanged();
    }
    if (moved)
        emit valueChanged();
}

void SpringMotion::tick()
{
    const Seconds elapsed(double(m_lastFrame.restart()) / 1000);
    if (AppMotion::isLongFrameGap(elapsed)) {
        settle();
        return;
    }
    m_spring.advance(elapsed);
    emit valueChanged();
    if (m_spring.isSettled()) {
        m_timer.stop();
        emit runningChanged();
    }
}

} // namespace orlune
