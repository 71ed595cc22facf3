#include "Platform/Linux/LinuxMachine.h"

#include "Platform/KernelStartTimes.h"
#include "Platform/Linux/LinuxLid.h"
#include "Platform/Linux/LinuxLoginItem.h"
#include "Platform/Linux/LinuxPowerAssertions.h"
#include "Platform/Linux/LinuxPowerSource.h"
#include "Shared/Foundation/Bundle.h"

namespace orlune::platform {

namespace {

class LinuxMachine final : public Machine {
public:
    explicit LinuxMachine(Clock &clock) : m_clock(clock) { }

    // The application itself
    LoginItemService &loginItem() override { return m_loginItem; }
    ProcessStartTimes &processStartTimes() override { return m_processStartTimes; }

    // Power and the lid
    PowerAssertions &powerAssertions() override { return m_powerAssertions; }
    LidCloseControl &lidCloseControl() override { return m_lidCloseControl; }
    PowerSource &powerSource() override { return m_powerSource; }
    Thermal &thermal() override { return m_thermal; }
    Lid &lid() override { return m_lid; }

    // Agents

    // What components watch and switch

    // The helper and the watchdog

    // The desktop

private:
    Clock &m_clock;

    // The application itself
    LinuxLoginItem m_loginItem{Bundle::current().application()};
    KernelStartTimes m_processStartTimes;

    // Power and the lid
    LinuxPowerAssertions m_powerAssertions;
    LinuxLidCloseControl m_lidCloseControl;
    LinuxPowerSource m_powerSource;
    LinuxThermal m_thermal;
    LinuxLid m_lid;

    // Agents

    // What components watch and switch

    // The helper and the watchdog

    // The desktop
};

} // namespace

std::unique_ptr<Machine> makeLinuxMachine(Clock &clock)
{
    return std::make_unique<LinuxMachine>(clock);
}

} // namespace orlune::platform
