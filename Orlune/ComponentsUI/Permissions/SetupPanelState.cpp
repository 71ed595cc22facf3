#include "Orlune/ComponentsUI/Permissions/SetupPanelState.h"

#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orlune {

SetupPanelState SetupPanelState::decide(const Input &in)
{
    using P = ComponentPermission;
    SetupPanelState s;
    const ComponentDefinition *definition = in.componentID ? ComponentCatalog::definition(*in.componentID) : nullptr;
    s.title = definition ? definition->name : u"Orlune"_s;
    s.subtitle = in.current == P::helper ? u"Privileged helper"_s : ComponentPermissionTexts::title(in.current);

    s.complete = in.reviewOnly || in.allRequiredReady;
    const bool onHelper = in.current == P::helper;
    const bool awaitingApproval = onHelper && in.helper == HelperState::requiresApproval;
    const bool needsRepair = onHelper && in.helper == HelperState::installed && !in.helperReachable;

    if (in.checking)
        s.status = u"Checking this Mac…"_s, s.statusSymbol = u"arrow.triangle.2.circlepath"_s, s.tone = Tone::gold;
    else if (s.complete)
        s.status = u"Ready"_s, s.statusSymbol = u"checkmark.circle.fill"_s, s.tone = Tone::green;
    else if (awaitingApproval)
        s.status = u"Waiting for approval"_s, s.statusSymbol = u"clock.fill"_s, s.tone = Tone::orange;
    else if (needsRepair)
        s.status = u"Helper needs repair"_s, s.statusSymbol = u"exclamationmark.triangle.fill"_s, s.tone = Tone::orange;
    else
        s.status = u"Action needed"_s, s.statusSymbol = u"info.circle.fill"_s, s.tone = Tone::gold;

    // A review of a component whose optional permission is missing is complete, yet nothing was granted: it gets
    // the instructions, not "Permission granted".
    s.showsGranted = s.complete && in.currentGranted;
    if (s.showsGranted) {
        const auto requirements = ComponentPermissionPolicy::requirements(in.componentID.value_or(QString()));
        s.showsHelperReachable = std::ranges::any_of(
            requirements, [](const ComponentPermissionRequirement &r) { return r.permission == P::helper; });
    } else if (needsRepair) {
        s.explanation = u"The helper is installed but is not answering. Choose Repair Helper to reinstall it once. "
                        u"Every helper component shares this installation, so later components will not ask again."_s;
    } else if (awaitingApproval) {
        s.explanation = u"Approve Orlune in Login Items & Extensions, then choose Check Again. No administrator "
                        u"password is needed for this build."_s;
    } else {
        s.explanation = ComponentPermissionTexts::instructions(in.current);
    }

    s.showsAppTile = !s.complete && ComponentPermissionTexts::supportsAppDrag(in.current);
    s.showsCheckAgain = !s.complete && !in.checking && !needsRepair;
    s.showsSettingsLink = !onHelper && !s.complete;

    if (s.complete)
        s.primaryTitle = u"Done"_s;
    else if (in.current == P::accessibility)
        s.primaryTitle = u"Open Accessibility"_s;
    else if (in.current == P::location)
        s.primaryTitle = u"Allow Location"_s;
    else if (in.current == P::notifications)
        s.primaryTitle = u"Allow Notifications"_s;
    else if (awaitingApproval)
        s.primaryTitle = u"Open Login Items"_s;
    else if (needsRepair)
        s.primaryTitle = u"Repair Helper"_s;
    else
        s.primaryTitle = u"Install Helper"_s;
    // Only the helper is approved on a settings page; the other permissions are asked for even while it waits.
    s.primaryOpensSettings = !s.complete && awaitingApproval;
    return s;
}

} // namespace orlune
