#pragma once

#include "Platform/Lid/Lid.h"
#include "Platform/Linux/Lid/LogindLid.h"
#include "Platform/Linux/Power/UPowerState.h"

namespace orlune::platform {

/// The lid as the power daemon reports it, else as the login manager does, kept in memory. Nothing without either,
/// or, where the power daemon answers, without a lid.
class LinuxLid final : public Lid {
public:
    LinuxLid(UPowerState &upower, LogindLid &logind) : m_upower(upower), m_logind(logind)
    {
        connect(&upower, &UPowerState::changed, this, &LinuxLid::announceIfChanged);
        connect(&logind, &LogindLid::changed, this, &LinuxLid::announceIfChanged);
    }

    std::optional<bool> isClosed() const override
    {
        m_upower.startIfNeeded();
        m_logind.startIfNeeded();
        return reading();
    }

private:
    std::optional<bool> reading() const
    {
        return m_upower.hasAnswered() ? m_upower.lidIsClosed() : m_logind.isClosed();
    }

    void announceIfChanged()
    {
        if (std::exchange(m_announced, reading()) != m_announced)
            emit changed();
    }

    UPowerState &m_upower;
    LogindLid &m_logind;
    std::optional<bool> m_announced;
};

} // namespace orlune::platform
