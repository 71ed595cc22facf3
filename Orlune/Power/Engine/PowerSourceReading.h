#pragma once

#include <optional>

namespace orlune {

namespace platform {
class PowerSource;
} // namespace platform

namespace PowerSourceReading {

/// What powers the Mac can be read.
bool isKnown(const platform::PowerSource &source);

/// True only when the battery is known to be what powers the Mac.
bool onBattery(const platform::PowerSource &source);

/// The internal battery's charge in percent, 0 to 100; nothing on a Mac without one or when it cannot be read.
std::optional<int> batteryPercent(const platform::PowerSource &source);

} // namespace PowerSourceReading

} // namespace orlune
