#pragma once

#include "Orlune/Components/Engine/Permissions/ComponentPermission.h"

#include <QString>

#include <optional>

namespace orlune {

/// Everything the permission setup panel shows, decided from the permission gate's state alone.
struct SetupPanelState {
    enum class HelperState { notInstalled, requiresApproval, installed };
    enum class Tone { gold, green, orange };

    struct Input {
        std::optional<QString> componentID;
        ComponentPermission current = ComponentPermission::accessibility;
        bool checking = false;
        bool reviewOnly = false;
        bool allRequiredReady = false;
        bool helperReachable = false;
        HelperState helper = HelperState::notInstalled;
        /// The current permission itself is granted (for the helper: installed and answering).
        bool currentGranted = false;
        /// The system has settings where permissions are granted.
        bool systemSettings = true;
    };

    QString title;
    QString subtitle;
    QString status;
    QString statusSymbol;
    Tone tone = Tone::gold;
    bool complete = false;
    /// "Permission granted" and the checks, in place of the instructions.
    bool showsGranted = false;
    bool showsHelperReachable = false;
    QString explanation;
    bool showsAppTile = false;
    bool showsCheckAgain = false;
    QString primaryTitle;
    /// The primary button opens the current permission's settings page instead of asking.
    bool primaryOpensSettings = false;
    bool showsSettingsLink = false;

    static SetupPanelState decide(const Input &input);
};

} // namespace orlune
