#pragma once

#include "Platform/Machine.h"
#include "Platform/Session/Permissions.h"
#include "Platform/Words.h"

namespace orlune::test {

/// The permissions of a machine on a desktop that keeps no place where they are granted, as Linux keeps none.
class PermissionsWithoutSettings final : public platform::Permissions {
public:
    explicit PermissionsWithoutSettings(platform::Permissions &permissions) : m_permissions(permissions) { }

    bool isAccessibilityTrusted() const override { return m_permissions.isAccessibilityTrusted(); }
    bool locationServicesEnabled() const override { return m_permissions.locationServicesEnabled(); }
    Location locationAuthorization() const override { return m_permissions.locationAuthorization(); }
    void requestLocationAuthorization() override { m_permissions.requestLocationAuthorization(); }
    bool hasSettings() const override { return false; }
    bool openSettings(const QUrl &) override { return false; }
    Result<> resetAll(const QString &applicationID) override { return m_permissions.resetAll(applicationID); }

private:
    platform::Permissions &m_permissions;
};

/// A machine that says its texts in another platform's words and lacks what that platform lacks: the simulated Mac
/// as a Linux desktop words it, without a Mac's fans and without its settings where permissions are granted, so a test
/// sees what a user there reads and can switch on while everything else stays simulated.
class WordedMachine final : public platform::Machine {
public:
    WordedMachine(std::unique_ptr<platform::Machine> machine, platform::Words words, platform::Facilities facilities)
        : m_machine(std::move(machine))
        , m_words(std::move(words))
        , m_facilities(facilities)
    {
    }

    const platform::Words &words() const override { return m_words; }
    platform::Facilities facilities() const override { return m_facilities; }
    platform::LoginItemService &loginItem() override { return m_machine->loginItem(); }
    platform::ProcessStartTimes &processStartTimes() override { return m_machine->processStartTimes(); }
    platform::PowerAssertions &powerAssertions() override { return m_machine->powerAssertions(); }
    platform::LidCloseControl &lidCloseControl() override { return m_machine->lidCloseControl(); }
    platform::PowerSource &powerSource() override { return m_machine->powerSource(); }
    platform::Thermal &thermal() override { return m_machine->thermal(); }
    platform::Lid &lid() override { return m_machine->lid(); }
    platform::HingeSensor &hingeSensor() override { return m_machine->hingeSensor(); }
    platform::SleepNotices &sleepNotices() override { return m_machine->sleepNotices(); }
    platform::ScreenLock &screenLock() override { return m_machine->screenLock(); }
    platform::Displays &displays() override { return m_machine->displays(); }
    platform::Backlight &backlight() override { return m_machine->backlight(); }
    std::shared_ptr<platform::ProcessList> processList() override { return m_machine->processList(); }
    platform::AudioOutput &audioOutput() override { return m_machine->audioOutput(); }
    platform::BluetoothPower &bluetooth() override { return m_machine->bluetooth(); }
    platform::ExternalVolumes &externalVolumes() override { return m_machine->externalVolumes(); }
    platform::WiFiNetwork &wifi() override { return m_machine->wifi(); }
    platform::Applications &applications() override { return m_machine->applications(); }
    platform::RemoteLogins &remoteLogins() override { return m_machine->remoteLogins(); }
    platform::NetworkCounters &networkCounters() override { return m_machine->networkCounters(); }
    platform::Shortcuts &shortcuts() override { return m_machine->shortcuts(); }
    platform::Notifications &notifications() override { return m_machine->notifications(); }
    platform::Permissions &permissions() override { return m_permissions; }
    platform::SleepRequest &sleepRequest() override { return m_machine->sleepRequest(); }
    platform::ServiceManager &services() override { return m_machine->services(); }
    QString systemRoot() const override { return m_machine->systemRoot(); }
    platform::CapsLockKey &capsLockKey() override { return m_machine->capsLockKey(); }
    platform::InputBlocker &inputBlocker() override { return m_machine->inputBlocker(); }
    platform::SoundOutput &soundOutput() override { return m_machine->soundOutput(); }
    platform::DesktopAppearance &desktopAppearance() override { return m_machine->desktopAppearance(); }

private:
    std::unique_ptr<platform::Machine> m_machine;
    platform::Words m_words;
    platform::Facilities m_facilities;
    PermissionsWithoutSettings m_permissions{m_machine->permissions()};
};

} // namespace orlune::test
