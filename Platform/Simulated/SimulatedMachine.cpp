#include "Platform/Simulated/SimulatedMachine.h"

#include "Platform/Simulated/Devices/SimulatedDevices.h"
#include "Platform/Simulated/Input/SimulatedInput.h"
#include "Platform/Simulated/Lid/SimulatedClosedLid.h"
#include "Platform/Simulated/Power/SimulatedPowerAssertions.h"
#include "Platform/Simulated/Power/SimulatedPowerSource.h"
#include "Platform/Simulated/Processes/SimulatedProcessList.h"
#include "Platform/Simulated/Processes/SimulatedStartTimes.h"
#include "Platform/Simulated/Services/SimulatedLoginItem.h"
#include "Platform/Simulated/Services/SimulatedServiceManager.h"
#include "Platform/Simulated/Session/SimulatedActivity.h"
#include "Platform/Simulated/Session/SimulatedDesktopAppearance.h"
#include "Platform/Simulated/Session/SimulatedNotifications.h"
#include "Platform/Words.h"

namespace orlune::platform {

namespace {

class SimulatedMachine final : public Machine {
public:
    SimulatedMachine(SimulatedMac &mac, Clock &clock) : m_mac(mac), m_clock(clock) { }

    // The application itself
    const Words &words() const override { return m_words; }
    Facilities facilities() const override { return Facilities::all(); }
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
    std::shared_ptr<ProcessList> processList() override { return m_processList; }

    // What components watch and switch
    AudioOutput &audioOutput() override { return m_audioOutput; }
    BluetoothPower &bluetooth() override { return m_bluetooth; }
    ExternalVolumes &externalVolumes() override { return m_volumes; }
    WiFiNetwork &wifi() override { return m_wifi; }
    Applications &applications() override { return m_applications; }
    RemoteLogins &remoteLogins() override { return m_remoteLogins; }
    NetworkCounters &networkCounters() override { return m_networkCounters; }
    Shortcuts &shortcuts() override { return m_shortcuts; }
    Notifications &notifications() override { return m_notifications; }
    Permissions &permissions() override { return m_permissions; }
    SleepRequest &sleepRequest() override { return m_sleepRequest; }

    // The helper and the watchdog
    ServiceManager &services() override { return m_services; }
    QString systemRoot() const override { return m_mac.directory(); }

    // The desktop
    CapsLockKey &capsLockKey() override { return m_capsLockKey; }
    InputBlocker &inputBlocker() override { return m_inputBlocker; }
    SoundOutput &soundOutput() override { return m_soundOutput; }
    DesktopAppearance &desktopAppearance() override { return m_desktopAppearance; }

private:
    SimulatedMac &m_mac;
    Clock &m_clock;

    // The application itself
    /// The product's own texts, as they stand.
    const Words m_words;
    SimulatedLoginItem m_loginItem{m_mac};
    SimulatedStartTimes m_processStartTimes{m_mac};

    // Power and the lid
    SimulatedPowerAssertions m_powerAssertions{m_mac};
    SimulatedLidCloseControl m_lidCloseControl{m_mac};
    SimulatedPowerSource m_powerSource{m_mac};
    SimulatedThermal m_thermal{m_mac};
    SimulatedLid m_lid{m_mac};
    SimulatedHingeSensor m_hingeSensor{m_mac};
    SimulatedSleepNotices m_sleepNotices{m_mac};
    SimulatedScreenLock m_screenLock{m_mac};
    SimulatedDisplays m_displays{m_mac};
    SimulatedBacklight m_backlight{m_mac};

    // Agents
    std::shared_ptr<ProcessList> m_processList = std::make_shared<SimulatedProcessList>(m_mac);

    // What components watch and switch
    SimulatedAudioOutput m_audioOutput{m_mac};
    SimulatedBluetooth m_bluetooth{m_mac};
    SimulatedVolumes m_volumes{m_mac};
    SimulatedWiFi m_wifi{m_mac};
    SimulatedApplications m_applications{m_mac};
    SimulatedRemoteLogins m_remoteLogins{m_mac};
    SimulatedNetworkCounters m_networkCounters{m_mac};
    SimulatedShortcuts m_shortcuts{m_mac};
    SimulatedNotifications m_notifications{m_mac, m_clock};
    SimulatedPermissions m_permissions{m_mac};
    SimulatedSleepRequest m_sleepRequest{m_mac, m_clock};

    // The helper and the watchdog
    SimulatedServiceManager m_services{m_mac};

    // The desktop
    SimulatedCapsLockKey m_capsLockKey{m_mac};
    SimulatedInputBlocker m_inputBlocker{m_mac};
    SimulatedSoundOutput m_soundOutput{m_mac};
    SimulatedDesktopAppearance m_desktopAppearance{m_mac};
};

} // namespace

std::unique_ptr<Machine> makeSimulatedMachine(SimulatedMac &mac, Clock &clock)
{
    return std::make_unique<SimulatedMachine>(mac, clock);
}

} // namespace orlune::platform
