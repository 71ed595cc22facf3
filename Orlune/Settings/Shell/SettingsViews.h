#pragma once

#include "Orlune/Settings/Shell/GeneralActions.h"

#include <memory>

namespace orlune {

class AppAppearance;
class Clock;
class CloseSoundPlayer;
class ComponentDetailModel;
class ComponentOptionsModel;
class OptionPickers;
class ComponentEngine;
class ComponentPermissions;
class ComponentStore;
class CustomCatalogue;
class MakeYourOwnSheetModel;
class CustomScreenStore;
class PermissionsView;
class ScreenLibraryLoader;
class ScreenPaneModel;
class SettingsModel;
struct Tour;
struct TourViews;
class UserDefaults;

namespace platform {
class Machine;
} // namespace platform

namespace probes {
class Volumes;
} // namespace probes

/// What the settings views bind to beside the settings model, made once the engine exists.
struct SettingsViews {
    struct Needs {
        Clock &clock;
        UserDefaults &defaults;
        ComponentEngine &engine;
        ComponentPermissions &permissions;
        SettingsModel &model;
        AppAppearance &appearance;
        CloseSoundPlayer &closeSound;
        ComponentStore &store;
        /// Its launchAtLogin and lowBatteryGuard are General's switches.
        QObject &appState;
        CustomScreenStore &screens;
        ScreenLibraryLoader &screenLibraries;
        Tour &tour;
        /// What the option pickers list: the drives as the engine sees them, and the machine's networks,
        /// applications and Shortcuts.
        probes::Volumes &volumes;
        platform::Machine &machine;
        GeneralActions::Uninstaller uninstaller = {};
    };

    explicit SettingsViews(Needs needs);
    ~SettingsViews();

    /// Makes "Orlune.Kit", "Orlune.Components", "Orlune.Screens", "Orlune.Guide" and "Orlune.Settings" importable,
    /// bound to these objects.
    void registerQmlTypes();

    AppAppearance &appearance;
    SettingsModel &model;
    Tour &tour;
    const std::unique_ptr<ComponentDetailModel> detail;
    const std::unique_ptr<ComponentOptionsModel> options;
    const std::unique_ptr<OptionPickers> pickers;
    const std::unique_ptr<PermissionsView> permissions;
    const std::unique_ptr<CustomCatalogue> custom;
    const std::unique_ptr<MakeYourOwnSheetModel> makeYourOwn;
    const std::unique_ptr<GeneralActions> general;
    const std::unique_ptr<ScreenPaneModel> screens;
    /// The tour's overlay, coach and menu side.
    const std::unique_ptr<TourViews> tourViews;
};

} // namespace orlune
