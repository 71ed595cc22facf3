#include "Orlune/Components/Engine/Permissions/ComponentPermission.h"

#include "Shared/Foundation/Text.h"

#include <algorithm>

namespace orlune {

QString ComponentPermissionTexts::rawValue(ComponentPermission permission)
{
    switch (permission) {
    case ComponentPermission::accessibility:
        return u"accessibility"_s;
    case ComponentPermission::location:
        return u"location"_s;
    case ComponentPermission::notifications:
        return u"notifications"_s;
    case ComponentPermission::helper:
        return u"helper"_s;
    }
    return {};
}

std::optional<ComponentPermission> ComponentPermissionTexts::fromRawValue(const QString &text)
{
    const auto *found = std::ranges::find(allCases, text, &rawValue);
    if (found == allCases.end())
        return std::nullopt;
    return *found;
}

QString ComponentPermissionTexts::title(ComponentPermission permission)
{
    switch (permission) {
    case ComponentPermission::accessibility:
        return u"Accessibility"_s;
    case ComponentPermission::location:
        return u"Location Services"_s;
    case ComponentPermission::notifications:
        return u"Notifications"_s;
    case ComponentPermission::helper:
        return u"Orlune Helper"_s;
    }
    return {};
}

QString ComponentPermissionTexts::instructions(ComponentPermission permission)
{
    switch (permission) {
    case ComponentPermission::accessibility:
        return u"In Privacy & Security → Accessibility, turn on Orlune. If it is missing, drag the app below into the list, or use + and choose it in Finder. You may need to unlock Settings first."_s;
    case ComponentPermission::location:
        return u"Allow Orlune to read your current Wi-Fi network. macOS protects network names with Location Services. Use Allow Location first; if access was denied, turn on Orlune in Privacy & Security → Location Services. This list is managed by macOS—you cannot drag an app into it."_s;
    case ComponentPermission::notifications:
        return u"Allow notifications so this component can reach you. If you previously denied access, open Notifications → Orlune and turn on Allow Notifications. Focus modes can still silence delivery. There is no app to drag into this list."_s;
    case ComponentPermission::helper:
        return u"This component needs Orlune’s privileged helper to change a system setting. Install it once; macOS will ask for your administrator password (or, for a Developer ID build, show a Login Items approval). No Apple ID is required. Orlune then checks this Mac’s hardware support before turning the component on."_s;
    }
    return {};
}

QUrl ComponentPermissionTexts::settingsURL(ComponentPermission permission)
{
    switch (permission) {
    case ComponentPermission::accessibility:
        return QUrl(u"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"_s);
    case ComponentPermission::location:
        return QUrl(u"x-apple.systempreferences:com.apple.preference.security?Privacy_LocationServices"_s);
    case ComponentPermission::notifications:
        return QUrl(u"x-apple.systempreferences:com.apple.preference.notifications"_s);
    case ComponentPermission::helper:
        return QUrl(u"x-apple.systempreferences:com.apple.LoginItems-Settings.extension"_s);
    }
    return {};
}

bool ComponentPermissionTexts::supportsAppDrag(ComponentPermission permission)
{
    return permission == ComponentPermission::accessibility;
}

const QSet<QString> &ComponentPermissionPolicy::helperIDs()
{
    static const QSet<QString> ids{u"passwordAfterClose"_s, u"lowPowerWhileClosed"_s, u"fanBoost"_s,
                                   u"stayOffWhenOpened"_s,  u"sleepUntilReset"_s,     u"sleepMeansSleep"_s};
    return ids;
}

std::vector<ComponentPermissionRequirement> ComponentPermissionPolicy::requirements(const QString &componentID)
{
    struct Row {
        QStringView componentID;
        ComponentPermissionRequirement requirement;
    };
    static constexpr std::array rows{
        Row{u"cleaningLock", {ComponentPermission::accessibility, true}},
        Row{u"capsLock", {ComponentPermission::accessibility, false}},
        Row{u"armOnWiFi", {ComponentPermission::location, true}},
        Row{u"agentNotifications", {ComponentPermission::notifications, true}},
        Row{u"bagCheck", {ComponentPermission::notifications, true}},
    };
    if (helperIDs().contains(componentID))
        return {{ComponentPermission::helper, true}};
    const auto *row = std::ranges::find(rows, QStringView(componentID), &Row::componentID);
    if (row == rows.end())
        return {};
    return {row->requirement};
}

std::vector<ComponentPermission> ComponentPermissionPolicy::missingRequired(const QString &componentID,
                                                                            const QSet<ComponentPermission> &ready)
{
    std::vector<ComponentPermission> missing;
    for (const ComponentPermissionRequirement &requirement : requirements(componentID)) {
        if (requirement.required && !ready.contains(requirement.permission))
            missing.push_back(requirement.permission);
    }
    return missing;
}

bool ComponentPermissionPolicy::resumesEnableAfterGrant(const QString &componentID)
{
    return componentID != u"cleaningLock";
}

} // namespace orlune
