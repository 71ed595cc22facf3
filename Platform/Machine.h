#pragma once

namespace orlune::platform {

class Lid;
class LidCloseControl;
class LoginItemService;
class PowerAssertions;
class PowerSource;
class ProcessStartTimes;
class Thermal;

/// Every facility that the application needs of the machine it runs on. Making one touches nothing yet.
class Machine {
public:
    virtual ~Machine() = default;

    // The application itself
    virtual LoginItemService &loginItem() = 0;
    virtual ProcessStartTimes &processStartTimes() = 0;

    // Power and the lid
    virtual PowerAssertions &powerAssertions() = 0;
    virtual LidCloseControl &lidCloseControl() = 0;
    virtual PowerSource &powerSource() = 0;
    virtual Thermal &thermal() = 0;
    virtual Lid &lid() = 0;

    // Agents

    // What components watch and switch

    // The helper and the watchdog

    // The desktop
};

} // namespace orlune::platform
