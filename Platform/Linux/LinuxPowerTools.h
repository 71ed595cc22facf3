#pragma once

#include "Platform/HelperHost.h"

namespace orlune::platform {

/// Answers pmset's low power mode and wake schedule from the platform profile and the kernel's wake alarm. Low power
/// mode puts back the exact profile that was chosen before it. Every other use of pmset is unsupported here.
class LinuxPowerTools final : public SystemTools {
public:
    inline static const QString profilePath = QStringLiteral("/sys/firmware/acpi/platform_profile");
    inline static const QString choicesPath = QStringLiteral("/sys/firmware/acpi/platform_profile_choices");
    inline static const QString wakeAlarmPath = QStringLiteral("/sys/class/rtc/rtc0/wakealarm");

    /// The profile from before low power mode is kept under `root`.
    explicit LinuxPowerTools(const QString &root)
        : m_savedProfilePath(root + QStringLiteral("/platform-profile.before"))
    {
    }

    std::optional<CommandResult> answer(const QString &path, const QStringList &arguments, Seconds deadline) override;
    bool exists(const QString &path) override;

private:
    CommandResult lowPowerMode(bool listing);
    CommandResult setLowPowerMode(const QString &value);
    CommandResult schedule();
    CommandResult setWake(const QString &time, bool cancel);

    QString m_savedProfilePath;
};

} // namespace orlune::platform
