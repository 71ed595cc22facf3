#pragma once

#include "Platform/Power/PowerAssertions.h"

#include <set>

namespace orlune::platform {

class DesktopInhibitors;
class LogindLocks;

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

/// The lid-close control as the login manager's "handle-lid-switch" lock.
class LinuxLidCloseControl final : public LidCloseControl {
    Q_OBJECT
public:
    explicit LinuxLidCloseControl(LogindLocks &locks);

    ReturnCode open() override;
    ReturnCode set(bool preventsSleep) override;
    ReturnCode close() override;

private:
    LogindLocks &m_locks;
    std::optional<std::uint32_t> m_lock;
};

} // namespace orlune::platform
