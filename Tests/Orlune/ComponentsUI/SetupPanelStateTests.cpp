#include "Orlune/ComponentsUI/Permissions/SetupPanelState.h"

#include <gtest/gtest.h>

using namespace orlune;
using namespace Qt::StringLiterals;
using P = ComponentPermission;
using Helper = SetupPanelState::HelperState;

TEST(SetupPanelState, NamesTheComponentOrOrlune)
{
    EXPECT_EQ(SetupPanelState::decide({.componentID = u"cleaningLock"_s}).title, u"Cleaning Lock"_s);
    EXPECT_EQ(SetupPanelState::decide({.componentID = u"nothing"_s}).title, u"Orlune"_s);
    EXPECT_EQ(SetupPanelState::decide({}).title, u"Orlune"_s);
    EXPECT_EQ(SetupPanelState::decide({.current = P::helper}).subtitle, u"Privileged helper"_s);
}

TEST(SetupPanelState, StatusAndPrimaryFollowTheGate)
{
    struct Case {
        SetupPanelState::Input input;
        QString status;
        QString primary;
        bool checkAgain;
    };
    const Case cases[] = {
        {{.current = P::accessibility}, u"Action needed"_s, u"Open Accessibility"_s, true},
        // Where the system keeps no settings, checking again is all there is, and the primary button does it.
        {{.current = P::accessibility, .systemSettings = false}, u"Action needed"_s, u"Check Again"_s, false},
        {{.current = P::location, .checking = true}, u"Checking this Mac…"_s, u"Allow Location"_s, false},
        {{.current = P::helper, .helper = Helper::requiresApproval},
         u"Waiting for approval"_s,
         u"Open Login Items"_s,
         true},
        {{.current = P::helper, .helper = Helper::installed}, u"Helper needs repair"_s, u"Repair Helper"_s, false},
        {{.current = P::helper}, u"Action needed"_s, u"Install Helper"_s, true},
        {{.current = P::notifications, .reviewOnly = true}, u"Ready"_s, u"Done"_s, false},
    };
    for (const Case &c : cases) {
        const SetupPanelState s = SetupPanelState::decide(c.input);
        SCOPED_TRACE(c.status.toStdString());
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.primaryTitle, c.primary);
        EXPECT_EQ(s.showsCheckAgain, c.checkAgain);
    }
}

TEST(SetupPanelState, AReviewOfAMissingOptionalPermissionGivesInstructionsNotGranted)
{
    const SetupPanelState missing = SetupPanelState::decide(
        {.componentID = u"capsLock"_s, .current = P::accessibility, .reviewOnly = true, .currentGranted = false});
    EXPECT_TRUE(missing.complete);
    EXPECT_FALSE(missing.showsGranted);
    EXPECT_EQ(missing.explanation, ComponentPermissionTexts::instructions(P::accessibility));

    const SetupPanelState granted = SetupPanelState::decide(
        {.componentID = u"capsLock"_s, .current = P::accessibility, .reviewOnly = true, .currentGranted = true});
    EXPECT_TRUE(granted.showsGranted);
    EXPECT_TRUE(granted.explanation.isEmpty());
}

TEST(SetupPanelState, OnlyTheHelperIsApprovedOnASettingsPage)
{
    for (const P permission : {P::notifications, P::location}) {
        const SetupPanelState s = SetupPanelState::decide({.current = permission, .helper = Helper::requiresApproval});
        EXPECT_FALSE(s.primaryOpensSettings) << ComponentPermissionTexts::rawValue(permission).toStdString();
    }
    EXPECT_TRUE(
        SetupPanelState::decide({.current = P::helper, .helper = Helper::requiresApproval}).primaryOpensSettings);
}

TEST(SetupPanelState, OffersTheSystemsSettingsOnlyWhereThereAreSomeToOpen)
{
    const SetupPanelState helper = SetupPanelState::decide({.current = P::helper});
    EXPECT_FALSE(helper.showsAppTile);
    EXPECT_FALSE(helper.showsSettingsLink);
    const SetupPanelState accessibility = SetupPanelState::decide({.current = P::accessibility});
    EXPECT_TRUE(accessibility.showsAppTile);
    EXPECT_TRUE(accessibility.showsSettingsLink);
    EXPECT_FALSE(SetupPanelState::decide({.current = P::accessibility, .systemSettings = false}).showsAppTile);
    // A desktop that keeps no privacy settings has no page to open for any permission.
    for (const P permission : {P::accessibility, P::location, P::notifications})
        EXPECT_FALSE(SetupPanelState::decide({.current = permission, .systemSettings = false}).showsSettingsLink)
            << ComponentPermissionTexts::rawValue(permission).toStdString();
}
