#include "Orlune/ComponentsUI/Permissions/SetupPanelState.h"

#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orlune {

namespace {

using P = ComponentPermission;
using HelperState = SetupPanelState::HelperState;
using Tone = SetupPanelState::Tone;

/// Where the setup stands on the helper, which decides most of what the panel says.
struct HelperStep {
    bool onHelper = false;
    bool awaitingApproval = false;
    bool needsRepair = false;
};

HelperStep helperStep(const SetupPanelState::Input &in)
{
    const bool onHelper = in.current == P::helper;
    return {.onHelper = onHelper,
            .awaitingApproval = onHelper && in.helper == HelperState::requiresApproval,
            .needsRepair = onHelper && in.helper == HelperState::installed && !in.helperReachable};
}

void decideStatus(SetupPanelState &s, const SetupPanelState::Input &in, const HelperStep &step)
{
    if (in.checking)
        s.status = u"Checking this Mac…"_s, s.statusSymbol = u"arrow.triangle.2.circlepath"_s, s.tone = Tone::gold;
    else if (s.complete)
        s.status = u"Ready"_s, s.statusSymbol = u"checkmark.circle.fill"_s, s.tone = Tone::green;
    else if (step.awaitingApproval)
        s.status = u"Waiting for approval"_s, s.statusSymbol = u"clock.fill"_s, s.tone = Tone::orange;
    else if (step.needsRepair)
        s.status = u"Helper needs repair"_s, s.statusSymbol = u"exclamationmark.triangle.fill"_s, s.tone = Tone::orange;
    else
        s.status = u"Action needed"_s, s.statusSymbol = u"info.circle.fill"_s, s.tone = Tone::gold;
}

void decideExplanation(SetupPanelState &s, const SetupPanelState::Input &in, const HelperStep &step)
{
    // A review of a component whose optional permission is missing is complete, yet nothing was granted: it gets
    // the instructions, not "Permission granted".
    s.showsGranted = s.complete && in.currentGranted;
    if (s.showsGranted) {
        const auto requirements = ComponentPermissionPolicy::requirements(in.componentID.value_or(QString()));
        s.showsHelperReachable = std::ranges::any_of(
            requirements, [](const ComponentPermissionRequirement &r) { return r.permission == P::helper; });
    } else if (step.needsRepair) {
        s.explanation = u"The helper is installed but is not answering. Choose Repair Helper to reinstall it once. "
                        u"Every helper component shares this installation, so later components will not ask again."_s;
    } else if (step.awaitingApproval) {
        s.explanation = u"Approve Orlune in Login Items & Extensions, then choose Check Again. No administrator "
                        u"password is needed for this build."_s;
    } else {
        s.explanation = ComponentPermissionTexts::instructions(in.current);
    }
}

QString primaryButtonTitle(const SetupPanelState &s, const SetupPanelState::Input &in, const HelperStep &step)
{
    if (s.complete)
        return u"Done"_s;
    if (in.current == P::accessibility)
        return in.systemSettings ? u"Open Accessibility"_s : u"Check Again"_s;
    if (in.current == P::location)
        return u"Allow Location"_s;
    if (in.current == P::notifications)
        return u"Allow Notifications"_s;
    if (step.awaitingApproval)
        return u"Open Login Items"_s;
    if (step.needsRepair)
        return u"Repair Helper"_s;
    return u"Install Helper"_s;
}

} // namespace

SetupPanelState SetupPanelState::decide(const Input &in)
{
    SetupPanelState s;
    const ComponentDefinition *definition = in.componentID ? ComponentCatalog::definition(*in.componentID) : nullptr;
    s.title = definition ? definition->name : u"Orlune"_s;
    s.subtitle = in.current == P::helper ? u"Privileged helper"_s : ComponentPermissionTexts::title(in.current);
    s.complete = in.reviewOnly || in.allRequiredReady;

    const HelperStep step = helperStep(in);
    decideStatus(s, in, step);
    decideExplanation(s, in, step);
    // The app is dragged into the system's settings; where there are none, checking again is all Accessibility has,
    // and its primary button does that.
    s.showsAppTile = !s.complete && in.systemSettings && ComponentPermissionTexts::supportsAppDrag(in.current);
    const bool primaryChecksAgain = in.current == P::accessibility && !in.systemSettings;
    s.showsCheckAgain = !s.complete && !in.checking && !step.needsRepair && !primaryChecksAgain;
    // A link that could open nothing is no link.
    s.showsSettingsLink = !step.onHelper && !s.complete && in.systemSettings;
    s.primaryTitle = primaryButtonTitle(s, in, step);
    // Only the helper is approved on a settings page; the other permissions are asked for even while it waits.
    s.primaryOpensSettings = !s.complete && step.awaitingApproval;
    return s;
}

} // namespace orlune
