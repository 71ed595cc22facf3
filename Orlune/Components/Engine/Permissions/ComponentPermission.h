#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <vector>

namespace orlune {

/// What the user grants outside Orlune so that a component can work.
enum class ComponentPermission { accessibility, location, notifications, helper };

inline size_t qHash(ComponentPermission permission, size_t seed = 0)
{
    return ::qHash(int(permission), seed);
}

namespace ComponentPermissionTexts {

inline constexpr std::array allCases{ComponentPermission::accessibility, ComponentPermission::location,
                                     ComponentPermission::notifications, ComponentPermission::helper};

/// The case name.
QString rawValue(ComponentPermission permission);
std::optional<ComponentPermission> fromRawValue(const QString &text);

QString title(ComponentPermission permission);
/// The paragraph that the setup panel shows.
QString instructions(ComponentPermission permission);
/// Where System Settings grants it.
QUrl settingsURL(ComponentPermission permission);
/// Only the Accessibility list takes the application's icon dropped onto it.
bool supportsAppDrag(ComponentPermission permission);

} // namespace ComponentPermissionTexts

struct ComponentPermissionRequirement {
    ComponentPermission permission;
    /// False: the component works without it, with less.
    bool required;

    bool operator==(const ComponentPermissionRequirement &) const = default;
};

/// Which component needs which permission.
namespace ComponentPermissionPolicy {

/// The six components that change root-only settings through the helper.
const QSet<QString> &helperIDs();

/// At most one for each component; none for any other id.
std::vector<ComponentPermissionRequirement> requirements(const QString &componentID);

/// The required permissions that are not ready, in the order of the requirements. Empty: it may be switched on.
std::vector<ComponentPermission> missingRequired(const QString &componentID, const QSet<ComponentPermission> &ready);

/// Whether the gate switches the component on by itself once its permission is granted. Cleaning Lock would lock
/// the keyboard at once, so it is only told that it is ready.
bool resumesEnableAfterGrant(const QString &componentID);

} // namespace ComponentPermissionPolicy

} // namespace orlune
