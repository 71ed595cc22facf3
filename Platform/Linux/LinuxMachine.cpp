#include "Platform/Linux/LinuxMachine.h"

#include "Platform/KernelStartTimes.h"
#include "Platform/Linux/LinuxClosedLid.h"
#include "Platform/Linux/LinuxInput.h"
#include "Platform/Linux/LinuxLid.h"
#include "Platform/Linux/LinuxDesktopAppearance.h"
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
    HingeSensor &hingeSensor() override { return m_hingeSensor; }
    SleepNotices &sleepNotices() override { return m_sleepNotices; }
    ScreenLock &screenLock() override { return m_screenLock; }
    Displays &displays() override { return m_displays; }
    Backlight &backlight() override { return m_backlight; }

    // Agents

    // What components watch and switch

    // The helper and the watchdog

    // The desktop
    CapsLockKey &capsLockKey() override { return m_capsLockKey; }
    InputBlocker &inputBlocker() override { return m_inputBlocker; }
    SoundOutput &soundOutput() override { return m_soundOutput; }
    DesktopAppearance &desktopAppearance() override { return m_desktopAppearance; }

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
    LinuxHingeSensor m_hingeSensor;
    LinuxSleepNotices m_sleepNotices;
    LinuxScreenLock m_screenLock;
    LinuxDisplays m_displays;
    LinuxBacklight m_backlight;

    // Agents

    // What components watch and switch

    // The helper and the watchdog

    // The desktop
    LinuxCapsLockKey m_capsLockKey;
    LinuxInputBlocker m_inputBlocker;
    LinuxSoundOutput m_soundOutput;
    LinuxDesktopAppearance m_desktopAppearance;
};

} // namespace

std::unique_ptr<Machine> makeLinuxMachine(Clock &clock)
{
    return std::make_unique<LinuxMachine>(clock);
}

} // namespace orlune::platform
