#pragma once

#include <QString>

#include <optional>

namespace orlune::platform {

/// The brightness of the built-in display, in the device's own raw steps, so that what is read can be put back
/// exactly. May be used from any thread, and may block.
class Backlight {
public:
    using Display = QString;

    struct Level {
        qint64 raw = 0;
        qint64 maximum = 0;
    };

    virtual ~Backlight() = default;

    /// Nothing when the machine has no built-in display whose brightness can be read.
    virtual std::optional<Display> builtInDisplay() const = 0;
    virtual std::optional<Level> read(const Display &display) const = 0;
    /// True when the display took it.
    virtual bool write(const Display &display, qint64 raw) = 0;
};

} // namespace orlune::platform
