#pragma once

#include <optional>

namespace orlune::platform {

/// People logged in from another machine: remote shells and screen sharing.
class RemoteLogins {
public:
    virtual ~RemoteLogins() = default;

    /// Blocks for the answer, so it is not for the main thread. Nothing when it cannot be told.
    virtual std::optional<int> count() const = 0;
};

} // namespace orlune::platform
