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
};

} // namespace orlune::platform
