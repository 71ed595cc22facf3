#pragma once

#include "Platform/Linux/Power/DesktopLidSetting.h"
#include "Platform/Power/PowerAssertions.h"

#include <set>

namespace orlune::platform {

class DesktopInhibitors;
class DesktopLidHandover;
class Lid;
class LogindLocks;
class PowerSource;

/// Assertions as inhibitor locks of the login manager: "sleep:idle" keeps an armed session awake, "idle" the
/// display of an open lid. Each is also taken as the desktop session's inhibitor, which the desktop's own idle
/// suspend consults instead: a suspend inhibitor for keeping the machine awake, an idle one only for the display, so
/// that the displays of an armed, closed machine still sleep and lock.
class LinuxPowerAssertions final : public PowerAssertions {
    Q_OBJECT
public:
    LinuxPowerAssertions(LogindLocks &locks, DesktopInhibitors &desktop);

    Result<Id, ReturnCode> create(Kind kind, const QString &name) override;
    ReturnCode release(Id id) override;
    std::optional<int> macOSMajorVersion() const override { return std::nullopt; }

private:
    LogindLocks &m_locks;
    DesktopInhibitors &m_desktop;
    std::set<Id> m_held;
};

/// The lid-close control as the login manager's "handle-lid-switch" lock. The power managers of KDE and Xfce take
/// that switch from the login manager and act on the lid themselves, so they are also told to leave it alone; any
/// other holder of the switch is named, as it may still act on a closing lid, also one that takes it while it is held.
/// A lid that is closed when the hold ends gets what the power manager that now has it again would do on a close.
class LinuxLidCloseControl final : public LidCloseControl {
    Q_OBJECT
public:
    LinuxLidCloseControl(LogindLocks &locks, DesktopLidHandover &desktops, const Lid &lid, const PowerSource &power);

    ReturnCode open() override;
    ReturnCode set(bool preventsSleep) override;
    ReturnCode close() override;
    QStringList otherLidHandlers() const override { return m_otherHandlers; }

private:
    void findOtherHandlers();
    void findOtherHandlersWhileHeld();
    void actOnALidLeftClosed(const QStringList &desktops);
    void doLidAction(const QString &desktop, std::optional<DesktopLidSetting::LidAction> action);
    void askLoginManager(const QString &method, const QString &doing);

    LogindLocks &m_locks;
    DesktopLidHandover &m_desktops;
    const Lid &m_lid;
    const PowerSource &m_power;
    std::optional<std::uint32_t> m_lock;
    QStringList m_otherHandlers;
    bool m_opened = false;
};

} // namespace orlune::platform
