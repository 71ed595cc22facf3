#pragma once

#include "Platform/Lid/Lid.h"
#include "Platform/Linux/Power/UPowerState.h"

namespace orlune::platform {

/// The lid as the power daemon reports it, kept in memory. Nothing without the daemon, or without a lid.
class LinuxLid final : public Lid {
public:
    explicit LinuxLid(UPowerState &upower) : m_upower(upower)
    {
        connect(&upower, &UPowerState::changed, this, [this] {
            if (std::exchange(m_announced, m_upower.lidIsClosed()) != m_announced)
                emit changed();
        });
    }

    std::optional<bool> isClosed() const override
    {
        m_upower.startIfNeeded();
        return m_upower.lidIsClosed();
    }

private:
    UPowerState &m_upower;
    std::optional<bool> m_announced;
};

} // namespace orlune::platform
