#pragma once

#include "Platform/Power/PowerAssertions.h"

#include <set>

namespace orlune::platform {

class LogindLocks;

/// Assertions as inhibitor locks of the login manager: "sleep:idle" keeps an armed session awake, "idle" the
/// display of an open lid.
class LinuxPowerAssertions final : public PowerAssertions {
    Q_OBJECT
public:
    explicit LinuxPowerAssertions(LogindLocks &locks);

    Result<Id, ReturnCode> create(Kind kind, const QString &name) override;
    ReturnCode release(Id id) override;
    std::optional<int> macOSMajorVersion() const override { return std::nullopt; }

private:
    LogindLocks &m_locks;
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
