#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>
#include <span>

namespace orlune {

/// The groups of the catalogue, in the order in which they are shown.
enum class ComponentCategory { agents, keyboard, security, power, connections };

namespace ComponentCategories {

inline constexpr std::array allCases{ComponentCategory::agents, ComponentCategory::keyboard,
                                     ComponentCategory::security, ComponentCategory::power,
                                     ComponentCategory::connections};

/// "AGENTS", "KEYBOARD", ...
QString rawValue(ComponentCategory category);
/// Exactly one of the five upper-case words; nothing for any other text.
std::optional<ComponentCategory> fromRawValue(const QString &text);

} // namespace ComponentCategories

/// One built-in component, as the interface shows it. Its id is the key of everything else about it.
struct ComponentDefinition {
    QString id;
    QString name;
    QString tagline;
    /// May hold placeholders such as "{value}", which the detail page turns into editors of options.
    QString detail;
    ComponentCategory category;
    QString icon;
    /// It changes system settings through the privileged helper.
    bool needsHelper;

    /// By id alone.
    bool operator==(const ComponentDefinition &other) const { return id == other.id; }
};

inline size_t qHash(const ComponentDefinition &definition, size_t seed = 0)
{
    return qHash(definition.id, seed);
}

/// The fixed list of the 31 built-in components.
namespace ComponentCatalog {

std::span<const ComponentDefinition> all();

/// Exact, case-sensitive.
const ComponentDefinition *definition(const QString &id);

/// The name shown for an id, or the id itself for one that the catalogue does not know.
QString name(const QString &id);

} // namespace ComponentCatalog

} // namespace orlune
