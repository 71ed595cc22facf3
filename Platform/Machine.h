#pragma once

namespace orlune::platform {

class DesktopAppearance;
class LoginItemService;
class ProcessStartTimes;

/// Every facility that the application needs of the machine it runs on. Making one touches nothing yet.
class Machine {
public:
    virtual ~Machine() = default;

    // The application itself
    virtual LoginItemService &loginItem() = 0;
    virtual ProcessStartTimes &processStartTimes() = 0;

    // Power and the lid

    // Agents

    // What components watch and switch

    // The helper and the watchdog

    // The desktop
    virtual DesktopAppearance &desktopAppearance() = 0;
};

} // namespace orlune::platform
