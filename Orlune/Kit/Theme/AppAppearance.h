#pragma once

#include "Orlune/Kit/Theme/Theme.h"

#include <QObject>

#include <optional>

namespace orlune {

namespace platform {
class DesktopAppearance;
} // namespace platform

class UserDefaults;

enum class AppearanceChoice { system, light, dark };

namespace AppearanceChoices {
QString rawValue(AppearanceChoice choice);
QString title(AppearanceChoice choice);
/// "light" and "dark" exactly; anything else, or nothing, follows the system.
AppearanceChoice fromPersisted(const std::optional<QString> &value);
} // namespace AppearanceChoices

/// Whether Orlune follows the desktop or stays light or dark. Stored under "orlune.appearance"; the environment
/// variable ORLUNE_APPEARANCE can force a choice for one run, until the stored value or the choice changes.
class AppAppearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString choice READ choiceName WRITE setChoiceName NOTIFY appearanceDidChange)
    Q_PROPERTY(bool dark READ isDark NOTIFY appearanceDidChange)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY appearanceDidChange)
    Q_PROPERTY(quint64 revision READ revision NOTIFY appearanceDidChange)
public:
    AppAppearance(UserDefaults &defaults, platform::DesktopAppearance &desktop,
                  std::optional<QString> environmentChoice);

    AppearanceChoice choice() const { return m_choice; }
    /// Stores and applies a new choice at once; the current one changes nothing.
    void setChoice(AppearanceChoice choice);
    /// Nothing when following the desktop; else whether dark.
    std::optional<bool> preferredColorScheme() const;
    /// What is drawn: the choice, else the desktop's preference, else light.
    bool isDark() const;
    bool reduceMotion() const;
    quint64 revision() const { return m_revision; }
    ThemeColors &theme() { return m_theme; }

    /// Applies the choice to every view and announces it. The launch and each renderer call it once.
    void apply();

    QString choiceName() const { return AppearanceChoices::rawValue(m_choice); }
    void setChoiceName(const QString &name) { setChoice(AppearanceChoices::fromPersisted(name)); }

signals:
    /// Also when only the desktop's scheme changed under a `system` choice.
    void appearanceDidChange();

private:
    void defaultsChanged();
    void desktopChanged();

    UserDefaults &m_defaults;
    platform::DesktopAppearance &m_desktop;
    AppearanceChoice m_choice;
    std::optional<QString> m_lastPersisted;
    quint64 m_revision = 0;
    bool m_shownDark = false;
    ThemeColors m_theme;
};

} // namespace orlune
