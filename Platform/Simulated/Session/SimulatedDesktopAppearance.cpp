#include "Platform/Simulated/Session/SimulatedDesktopAppearance.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Text.h"

namespace orlune::platform {

SimulatedDesktopAppearance::SimulatedDesktopAppearance(SimulatedMac &mac)
    : m_mac(mac)
    , m_dark(Json::boolean(mac.value(u"darkMode")))
    , m_reduceMotion(Json::boolean(mac.value(u"reduceMotion")).value_or(false))
{
    connect(&mac, &SimulatedMac::changed, this, [this] {
        const auto dark = Json::boolean(m_mac.value(u"darkMode"));
        const bool reduce = Json::boolean(m_mac.value(u"reduceMotion")).value_or(false);
        if (dark == m_dark && reduce == m_reduceMotion)
            return;
        m_dark = dark;
        m_reduceMotion = reduce;
        emit changed();
    });
}

std::optional<bool> SimulatedDesktopAppearance::prefersDark() const
{
    return m_dark;
}

bool SimulatedDesktopAppearance::reduceMotion() const
{
    return m_reduceMotion;
}

} // namespace orlune::platform
