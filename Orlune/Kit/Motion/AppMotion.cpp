#include "Orlune/Kit/Motion/AppMotion.h"

#include <cmath>
#include <numbers>

namespace orlune {

AppMotion::SpringParameters AppMotion::parameters(Preset preset)
{
    switch (preset) {
    case Preset::feedback:
        return {0.22, 0.92};
    case Preset::control:
        return {0.28, 0.88};
    case Preset::navigation:
        return {0.38, 0.94};
    case Preset::layout:
        return {0.40, 0.95};
    case Preset::sheet:
        break;
    }
    return {0.42, 0.90};
}

std::optional<AppMotion::SpringParameters> AppMotion::animation(Preset preset, bool reduceMotion)
{
    if (reduceMotion)
        return std::nullopt;
    return parameters(preset);
}

Spring::Spring(AppMotion::SpringParameters parameters, double value)
    : m_parameters(parameters)
    , m_value(value)
    , m_target(value)
{
}

void Spring::settle(double value)
{
    m_value = m_target = value;
    m_velocity = 0;
}

void Spring::advance(Seconds elapsed)
{
    const double t = elapsed.count();
    if (t <= 0)
        return;
    const double omega = 2 * std::numbers::pi / std::max(m_parameters.response, 1e-3);
    const double zeta = std::clamp(m_parameters.dampingFraction, 0.0, 1.0);
    const double x0 = m_value - m_target;
    const double v0 = m_velocity;
    double x, v;
    if (zeta < 1) {
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        const double a = x0;
        const double b = (v0 + zeta * omega * x0) / wd;
        const double decay = std::exp(-zeta * omega * t);
        const double c = std::cos(wd * t), s = std::sin(wd * t);
        x = decay * (a * c + b * s);
        v = decay * ((b * wd - zeta * omega * a) * c - (a * wd + zeta * omega * b) * s);
    } else {
        const double b = v0 + omega * x0;
        const double decay = std::exp(-omega * t);
        x = decay * (x0 + b * t);
        v = decay * (b - omega * (x0 + b * t));
    }
    m_value = m_target + x;
    m_velocity = v;
    if (isSettled())
        settle();
}

bool Spring::isSettled() const
{
    return std::abs(m_value - m_target) < 1e-3 && std::abs(m_velocity) < 1e-2;
}

} // namespace orlune
