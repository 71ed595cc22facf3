#pragma once

#include "Platform/Services/HelperHost.h"

namespace orlune::platform {

/// Where the kernel offers the platform profile and the wake alarm; a test hands in others.
struct LinuxPowerPaths {
    QString profile = QStringLiteral("/sys/firmware/acpi/platform_profile");
    QString choices = QStringLiteral("/sys/firmware/acpi/platform_profile_choices");
    QString wakeAlarm = QStringLiteral("/sys/class/rtc/rtc0/wakealarm");
};

/// Answers pmset's low power mode and wake schedule from the platform profile and the kernel's wake alarm. Low power
/// mode puts back the exact profile that was chosen before it. Every other use of pmset is unsupported here.
class LinuxPowerTools final : public SystemTools {
public:
    using Paths = LinuxPowerPaths;

    /// The profile from before low power mode is kept under `root`.
    explicit LinuxPowerTools(const QString &root, Paths paths = {})
        : m_paths(std::move(paths))
        , m_savedProfilePath(root + QStringLiteral("/platform-profile.before"))
    {
    }

    const Paths &paths() const { return m_paths; }

    std::optional<CommandResult> answer(const QString &path, const QStringList &arguments, Seconds deadline) override;
    bool exists(const QString &path) override;

private:
    CommandResult lowPowerMode(bool listing);
    CommandResult setLowPowerMode(const QString &value);
    CommandResult schedule();
    CommandResult setWake(const QString &time, bool cancel);

    Paths m_paths;
    QString m_savedProfilePath;
};

} // namespace orlune::platform
