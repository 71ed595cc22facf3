// The X server's power management as a display without it would answer if it had it: Xvfb has none, and
// xfce4-power-manager will not start without. Loaded into the power manager only, ahead of the real library.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace {

CARD16 standby = 0;
CARD16 suspend = 0;
CARD16 off = 0;
CARD16 level = DPMSModeOn;
BOOL enabled = True;

} // namespace

extern "C" {

Bool DPMSQueryExtension(Display *, int *event, int *error)
{
    *event = 0;
    *error = 0;
    return True;
}

Bool DPMSGetVersion(Display *, int *major, int *minor)
{
    *major = 1;
    *minor = 2;
    return True;
}

Bool DPMSCapable(Display *)
{
    return True;
}

Status DPMSSetTimeouts(Display *, CARD16 newStandby, CARD16 newSuspend, CARD16 newOff)
{
    standby = newStandby;
    suspend = newSuspend;
    off = newOff;
    return 1;
}

Bool DPMSGetTimeouts(Display *, CARD16 *currentStandby, CARD16 *currentSuspend, CARD16 *currentOff)
{
    *currentStandby = standby;
    *currentSuspend = suspend;
    *currentOff = off;
    return True;
}

Status DPMSEnable(Display *)
{
    enabled = True;
    return 1;
}

Status DPMSDisable(Display *)
{
    enabled = False;
    return 1;
}

Status DPMSForceLevel(Display *, CARD16 newLevel)
{
    level = newLevel;
    return 1;
}

Status DPMSInfo(Display *, CARD16 *currentLevel, BOOL *isEnabled)
{
    *currentLevel = level;
    *isEnabled = enabled;
    return 1;
}

} // extern "C"
