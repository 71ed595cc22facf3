#pragma once

#include <memory>

struct _XDisplay;

namespace orlune::platform {

/// A connection of our own to the X server that $DISPLAY names. Empty under Wayland alone, or without a display.
class X11Display {
public:
    X11Display();

    explicit operator bool() const { return bool(m_display); }
    _XDisplay *get() const { return m_display.get(); }

private:
    struct Close {
        void operator()(_XDisplay *display) const;
    };
    std::unique_ptr<_XDisplay, Close> m_display;
};

} // namespace orlune::platform
