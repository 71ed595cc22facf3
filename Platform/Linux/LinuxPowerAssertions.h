#pragma once

#include "Platform/PowerAssertions.h"
#include "Shared/Foundation/FileDescriptor.h"

#include <map>

namespace orlune::platform {

/// Assertions as inhibitor locks of the login manager: "sleep:idle" keeps an armed session awake, "idle" the
/// display of an open lid.
class LinuxPowerAssertions final : public PowerAssertions {
public:
    Result<Id, ReturnCode> create(Kind kind, const QString &name) override;
    ReturnCode release(Id id) override;
    std::optional<int> macOSMajorVersion() const override { return std::nullopt; }

private:
    Id m_lastId = 0;
    std::map<Id, FileDescriptor> m_locks;
};

/// The lid-close control as the login manager's "handle-lid-switch" lock.
class LinuxLidCloseControl final : public LidCloseControl {
public:
    ReturnCode open() override;
    ReturnCode set(bool preventsSleep) override;
    ReturnCode close() override;

private:
    FileDescriptor m_lock;
};

} // namespace orlune::platform
