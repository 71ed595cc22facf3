#pragma once

#include "Platform/Facilities.h"

#include <QString>

#include <memory>

namespace orlune::platform {

class ProcessList;
class Backlight;
class CapsLockKey;
class DesktopAppearance;
class Displays;
class HingeSensor;
class InputBlocker;
class Lid;
class LidCloseControl;
class LoginItemService;
class PowerAssertions;
class PowerSource;
class ProcessStartTimes;
class ScreenLock;
class SleepNotices;
class SoundOutput;
class Thermal;
class Words;

// What components watch and switch
class Applications;
class AudioOutput;
class BluetoothPower;
class ExternalVolumes;
class NetworkCounters;
class Notifications;
class Permissions;
class RemoteLogins;
class Shortcuts;
class ServiceManager;
class SleepRequest;
class WiFiNetwork;

/// Every facility that the application needs of the machine it runs on. Making one touches nothing yet.
class Machine {
public:
    virtual ~Machine() = default;

    // The application itself
    /// How the texts that a user reads name this machine and its programs.
    virtual const Words &words() const = 0;
    /// The hardware and settings of a Mac that this kind of machine has; the components that need one it lacks say
    /// that they are unsupported.
    virtual Facilities facilities() const = 0;
    virtual LoginItemService &loginItem() = 0;
    virtual ProcessStartTimes &processStartTimes() = 0;

    // Power and the lid
    virtual PowerAssertions &powerAssertions() = 0;
    virtual LidCloseControl &lidCloseControl() = 0;
    virtual PowerSource &powerSource() = 0;
    virtual Thermal &thermal() = 0;
    virtual Lid &lid() = 0;
    virtual HingeSensor &hingeSensor() = 0;
    virtual SleepNotices &sleepNotices() = 0;
    virtual ScreenLock &screenLock() = 0;
    virtual Displays &displays() = 0;
    virtual Backlight &backlight() = 0;

    // Agents
    /// The one listing of the machine's processes, which the component probes read too. Shared, because a scan in
    /// the background may outlive whoever started it.
    virtual std::shared_ptr<ProcessList> processList() = 0;

    // What components watch and switch
    virtual AudioOutput &audioOutput() = 0;
    virtual BluetoothPower &bluetooth() = 0;
    virtual ExternalVolumes &externalVolumes() = 0;
    virtual WiFiNetwork &wifi() = 0;
    virtual Applications &applications() = 0;
    virtual RemoteLogins &remoteLogins() = 0;
    virtual NetworkCounters &networkCounters() = 0;
    virtual Shortcuts &shortcuts() = 0;
    virtual Notifications &notifications() = 0;
    virtual Permissions &permissions() = 0;
    virtual SleepRequest &sleepRequest() = 0;

    // The helper and the watchdog
    virtual ServiceManager &services() = 0;
    /// The folder under which a Mac's system-wide paths lie (the helper's socket, peer file and state): /var/lib/orlune
    /// on Linux, the simulated Mac's folder there.
    virtual QString systemRoot() const = 0;

    // The desktop
    virtual CapsLockKey &capsLockKey() = 0;
    virtual InputBlocker &inputBlocker() = 0;
    virtual SoundOutput &soundOutput() = 0;
    virtual DesktopAppearance &desktopAppearance() = 0;
};

} // namespace orlune::platform
