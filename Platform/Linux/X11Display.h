#pragma once

#include <memory>

struct _XDisplay;

namespace orlune::platform {

/// A connection of our own to the X server that $DISPLAY names. Empty under Wayland alone, or without a display.
/// When the server goes away the connection is only marked broken: Xlib's own answer would end the process.
class X11Display {
public:
    X11Display();

    explicit operator bool() const { return bool(m_display); }
    _XDisplay *get() const { return m_display.get(); }
    /// The server has gone; nothing more can be read or sent, and the connection can only be closed.
    bool broken() const { return m_broken && *m_broken; }

private:
    struct Close {
        void operator()(_XDisplay *display) const;
    };
    /// Where the connection's break is noted, wherever the connection is moved; it outlives the connection's close.
    std::unique_ptr<bool> m_broken;
    std::unique_ptr<_XDisplay, Close> m_display;
};

} // namespace orlune::platform
