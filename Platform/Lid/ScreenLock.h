#pragma once

#include <optional>

namespace orlune::platform {

/// The lock screen of the user's session.
class ScreenLock {
public:
    virtual ~ScreenLock() = default;

    /// Asks for the lock screen at once. The system's answer, 0 for accepted; nothing when it cannot be asked here.
    /// Whether the screen really locked shows later.
    virtual std::optional<int> lockNow() = 0;
    /// Whether the lock screen is up; nothing when that cannot be known. May be asked from any thread.
    virtual std::optional<bool> isLocked() const = 0;
};

} // namespace orlune::platform
