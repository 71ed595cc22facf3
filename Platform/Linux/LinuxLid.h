#pragma once

#include "Platform/Lid.h"

namespace orlune::platform {

class UPowerState;

/// The lid as the power daemon reports it, kept in memory; without the daemon, as the login manager has it.
class LinuxLid final : public Lid {
public:
    explicit LinuxLid(UPowerState &upower);

    std::optional<bool> isClosed() const override;

private:
    UPowerState &m_upower;
};

} // namespace orlune::platform
