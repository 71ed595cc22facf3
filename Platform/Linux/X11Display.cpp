#include "Platform/Linux/X11Display.h"

#include <QtGlobal>

#include <X11/Xlib.h>

namespace orlune::platform {

X11Display::X11Display()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        m_display.reset(XOpenDisplay(nullptr));
}

void X11Display::Close::operator()(_XDisplay *display) const
{
    XCloseDisplay(display);
}

} // namespace orlune::platform
