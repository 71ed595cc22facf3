#include "Platform/Linux/Lid/LinuxClosedLid.h"
#include "Tests/Platform/Linux/Lid/HandLid.h"
#include "Tests/Support/Testing.h"
#include "Tests/Support/XServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace orlune::test {

namespace {

struct PowerManagement {
    bool enabled = false;
    CARD16 level = DPMSModeOn;
};

PowerManagement powerManagement(Display *x11)
{
    CARD16 level = 0;
    BOOL enabled = False;
    DPMSInfo(x11, &level, &enabled);
    return {enabled == True, level};
}

TEST(LinuxDisplays, ADisplaySleepPutsBackThePowerManagementItFoundWhenTheLidOpens)
{
    const XServer server;
    ASSERT_FALSE(server.display().isEmpty());
    qputenv("DISPLAY", server.display().toLatin1());
    Display *x11 = XOpenDisplay(nullptr);
    ASSERT_TRUE(x11);
    int event = 0;
    int error = 0;
    if (!DPMSQueryExtension(x11, &event, &error) || !DPMSCapable(x11)) {
        XCloseDisplay(x11);
        qunsetenv("DISPLAY");
        GTEST_SKIP() << "this X server has no power management for its displays";
    }

    // As `xset -dpms` and `xset +dpms` leave it.
    for (const bool userEnabled : {false, true}) {
        userEnabled ? DPMSEnable(x11) : DPMSDisable(x11);
        XSync(x11, False);
        HandLid lid;
        lid.set(true);
        platform::LinuxDisplays displays(lid, homePath(u"no-drm"_s));
        EXPECT_EQ(displays.sleepNow(5s).status, 0);
        EXPECT_EQ(powerManagement(x11).level, DPMSModeOff) << userEnabled;

        lid.set(false);
        EXPECT_TRUE(eventually([&] { return powerManagement(x11).enabled == userEnabled; })) << userEnabled;
        if (!userEnabled) {
            EXPECT_EQ(powerManagement(x11).level, DPMSModeOn);
        }
    }

    // One that Orlune quits before the lid opens is put back as well.
    DPMSDisable(x11);
    XSync(x11, False);
    {
        HandLid lid;
        lid.set(true);
        platform::LinuxDisplays displays(lid, homePath(u"no-drm"_s));
        displays.sleepNow(5s);
        EXPECT_TRUE(powerManagement(x11).enabled);
    }
    EXPECT_FALSE(powerManagement(x11).enabled);
    XCloseDisplay(x11);
    qunsetenv("DISPLAY");
}

} // namespace

} // namespace orlune::test
