#include "Orlune/Kit/Theme/AppAppearance.h"

#include "Orlune/Support/UserDefaults.h"
#include "Platform/Session/DesktopAppearance.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

const QString key = u"orlune.appearance"_s;

} // namespace

QString AppearanceChoices::rawValue(AppearanceChoice choice)
{
    switch (choice) {
    case AppearanceChoice::light:
        return u"light"_s;
    case AppearanceChoice::dark:
        return u"dark"_s;
    case AppearanceChoice::system:
        break;
    }
    return u"system"_s;
}

QString AppearanceChoices::title(AppearanceChoice choice)
{
    switch (choice) {
    case AppearanceChoice::light:
        return u"Light"_s;
    case AppearanceChoice::dark:
        return u"Dark"_s;
    case AppearanceChoice::system:
        break;
    }
    return u"System"_s;
}

AppearanceChoice AppearanceChoices::fromPersisted(const std::optional<QString> &value)
{
    if (value == u"light"_s)
        return AppearanceChoice::light;
    if (value == u"dark"_s)
        return AppearanceChoice::dark;
    return AppearanceChoice::system;
}

AppAppearance::AppAppearance(UserDefaults &defaults, platform::DesktopAppearance &desktop,
                             std::optional<QString> environmentChoice)
    : m_defaults(defaults)
    , m_desktop(desktop)
    , m_lastPersisted(defaults.string(key))
{
    const bool forced = environmentChoice
        && (*environmentChoice == u"system"_s || *environmentChoice == u"light"_s || *environmentChoice == u"dark"_s);
    m_choice = AppearanceChoices::fromPersisted(forced ? environmentChoice : m_lastPersisted);
    connect(&defaults, &UserDefaults::changed, this, &AppAppearance::defaultsChanged);
    connect(&desktop, &platform::DesktopAppearance::changed, this, &AppAppearance::desktopChanged);
}

void AppAppearance::setChoice(AppearanceChoice choice)
{
    if (choice == m_choice)
        return;
    m_choice = choice;
    m_lastPersisted = AppearanceChoices::rawValue(choice);
    m_defaults.set(key, *m_lastPersisted);
    apply();
}

std::optional<bool> AppAppearance::preferredColorScheme() const
{
    if (m_choice == AppearanceChoice::system)
        return std::nullopt;
    return m_choice == AppearanceChoice::dark;
}

bool AppAppearance::isDark() const
{
    return preferredColorScheme().value_or(m_desktop.prefersDark().value_or(false));
}

bool AppAppearance::reduceMotion() const
{
    return m_desktop.reduceMotion();
}

void AppAppearance::apply()
{
    m_shownDark = isDark();
    m_theme.setDark(m_shownDark);
    ++m_revision;
    emit appearanceDidChange();
}

void AppAppearance::defaultsChanged()
{
    const std::optional<QString> stored = m_defaults.string(key);
    if (stored == m_lastPersisted)
        return;
    m_lastPersisted = stored;
    setChoice(AppearanceChoices::fromPersisted(stored));
}

void AppAppearance::desktopChanged()
{
    // The desktop's scheme or its motion setting moved: what is drawn may change without the choice changing.
    m_shownDark = isDark();
    m_theme.setDark(m_shownDark);
    ++m_revision;
    emit appearanceDidChange();
}

} // namespace orlune
