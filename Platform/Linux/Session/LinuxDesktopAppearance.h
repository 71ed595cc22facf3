#pragma once

#include "Platform/Session/DesktopAppearance.h"

class QDBusVariant;

namespace orlune::platform {

/// The desktop settings portal: its colour scheme and whether animations are enabled. Asked without waiting, so a
/// missing portal only leaves the defaults (no preference, full motion).
class LinuxDesktopAppearance final : public DesktopAppearance {
    Q_OBJECT
public:
    LinuxDesktopAppearance();

    std::optional<bool> prefersDark() const override { return m_dark; }
    bool reduceMotion() const override { return m_reduceMotion; }

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &group, const QString &key);
    void adopt(const QString &group, const QString &key, const QVariant &value);

    std::optional<bool> m_dark;
    bool m_reduceMotion = false;
};

} // namespace orlune::platform
