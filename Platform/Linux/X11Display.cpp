#include "Platform/Linux/X11Display.h"

#include <QtGlobal>

#include <X11/Xlib.h>

namespace orlune::platform {

namespace {

/// Xlib's own handler of a lost server ends the process before a connection's exit handler is asked. Unless Qt has
/// put its own in place (it does on X), one that returns lets each connection decide; ours only note the loss.
void letConnectionsOutliveTheirServer()
{
    static const bool done = [] {
        const XIOErrorHandler current = XSetIOErrorHandler(nullptr);
        const XIOErrorHandler xlibs = XSetIOErrorHandler(current);
        if (current == xlibs)
            XSetIOErrorHandler([](Display *) { return 0; });
        return true;
    }();
    (void)done;
}

} // namespace

X11Display::X11Display()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    letConnectionsOutliveTheirServer();
    m_display.reset(XOpenDisplay(nullptr));
    if (!m_display)
        return;
    m_broken = std::make_unique<bool>(false);
    XSetIOErrorExitHandler(
        m_display.get(), [](Display *, void *broken) { *static_cast<bool *>(broken) = true; }, m_broken.get());
}

void X11Display::Close::operator()(_XDisplay *display) const
{
    XCloseDisplay(display);
}

} // namespace orlune::platform
