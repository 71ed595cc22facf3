#include "Platform/Linux/LinuxMachine.h"

#include "Platform/Linux/Devices/LinuxBluetooth.h"
#include "Platform/Linux/Devices/LinuxNetworkManager.h"
#include "Platform/Linux/Devices/LinuxVolumes.h"
#include "Platform/Linux/Input/LinuxInput.h"
#include "Platform/Linux/Lid/LinuxClosedLid.h"
#include "Platform/Linux/Lid/LinuxLid.h"
#include "Platform/Linux/Lid/LogindLid.h"
#include "Platform/Linux/Power/DesktopInhibitors.h"
#include "Platform/Linux/Power/DesktopLidHandover.h"
#include "Platform/Linux/Power/LinuxPowerAssertions.h"
#include "Platform/Linux/Power/LinuxPowerSource.h"
#include "Platform/Linux/Power/LinuxSleepRequest.h"
#include "Platform/Linux/Power/LogindLocks.h"
#include "Platform/Linux/Power/UPowerState.h"
#include "Platform/Linux/Processes/LinuxProcessList.h"
#include "Platform/Linux/Services/LinuxLoginItem.h"
#include "Platform/Linux/Services/LinuxServiceManager.h"
#include "Platform/Linux/Session/LinuxApplications.h"
#include "Platform/Linux/Session/LinuxDesktopAppearance.h"
#include "Platform/Linux/Session/LinuxNotifications.h"
#include "Platform/Linux/Session/LinuxPermissions.h"
#include "Platform/Linux/Session/LinuxProcesses.h"
#include "Platform/Linux/Session/LinuxShortcuts.h"
#include "Platform/Linux/Sound/LinuxAudioOutput.h"
#include "Platform/Linux/Words/LinuxWords.h"
#include "Platform/Processes/KernelStartTimes.h"
#include "Platform/Services/HelperHost.h"
#include "Shared/Foundation/Bundle.h"

namespace orlune::platform {

namespace {

class LinuxMachine final : public Machine {
public:
    explicit LinuxMachine(Clock &clock) : m_clock(clock) { }

    // The application itself
    LoginItemService &loginItem() override { return m_loginItem; }
    const Words &words() const override { return linuxWords(); }
    Facilities facilities() const override { return linuxFacilities; }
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
    std::shared_ptr<ProcessList> processList() override { return m_processList; }

    // What components watch and switch
    AudioOutput &audioOutput() override { return m_audioOutput; }
    BluetoothPower &bluetooth() override { return m_bluetooth; }
    ExternalVolumes &externalVolumes() override { return m_volumes; }
    WiFiNetwork &wifi() override { return m_networkManager; }
    Applications &applications() override { return m_applications; }
    RemoteLogins &remoteLogins() override { return m_remoteLogins; }
    NetworkCounters &networkCounters() override { return m_networkCounters; }
    Shortcuts &shortcuts() override { return m_shortcuts; }
    Notifications &notifications() override { return m_notifications; }
    Permissions &permissions() override { return m_permissions; }
    SleepRequest &sleepRequest() override { return m_sleepRequest; }

    // The helper and the watchdog
    ServiceManager &services() override { return m_services; }
    QString systemRoot() const override { return linuxSystemRoot; }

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
    UPowerState m_upower;
    LinuxPowerSource m_powerSource{&m_upower};
    LinuxThermal m_thermal;
    LogindLid m_logindLid;
    LinuxLid m_lid{m_upower, m_logindLid};
    LogindLocks m_logindLocks{m_clock};
    DesktopInhibitors m_desktopInhibitors;
    LinuxPowerAssertions m_powerAssertions{m_logindLocks, m_desktopInhibitors};
    DesktopLidHandover m_desktopLid{m_processStartTimes, m_clock};
    LinuxLidCloseControl m_lidCloseControl{m_logindLocks, m_desktopLid, m_lid, m_powerSource};
    LinuxHingeSensor m_hingeSensor;
    LinuxSleepNotices m_sleepNotices;
    LinuxScreenLock m_screenLock;
    LinuxDisplays m_displays{m_lid};
    LinuxBacklight m_backlight;

    // Agents
    std::shared_ptr<ProcessList> m_processList = std::make_shared<LinuxProcessList>();

    // What components watch and switch
    LinuxAudioOutput m_audioOutput{m_clock};
    LinuxBluetooth m_bluetooth;
    LinuxVolumes m_volumes;
    LinuxNetworkManager m_networkManager;
    LinuxApplications m_applications{m_processList};
    LinuxRemoteLogins m_remoteLogins;
    LinuxNetworkCounters m_networkCounters;
    LinuxShortcuts m_shortcuts;
    LinuxNotifications m_notifications;
    LinuxPermissions m_permissions{[this] { return m_networkManager.isAvailable(); }};
    LinuxSleepRequest m_sleepRequest;

    // The helper and the watchdog
    LinuxServiceManager m_services;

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
