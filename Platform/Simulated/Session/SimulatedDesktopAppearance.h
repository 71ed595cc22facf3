#pragma once

#include "Platform/Session/DesktopAppearance.h"

namespace orlune::platform {

class SimulatedMac;

/// The keys `darkMode` and `reduceMotion`, followed as the state file changes.
class SimulatedDesktopAppearance final : public DesktopAppearance {
public:
    explicit SimulatedDesktopAppearance(SimulatedMac &mac);

    std::optional<bool> prefersDark() const override;
    bool reduceMotion() const override;

private:
    SimulatedMac &m_mac;
    std::optional<bool> m_dark;
    bool m_reduceMotion = false;
};

} // namespace orlune::platform
