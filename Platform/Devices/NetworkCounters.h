#pragma once

#include <QtGlobal>

#include <optional>

namespace orlune::platform {

/// The bytes that all the network interfaces, loopback included, have received and sent since they came up.
class NetworkCounters {
public:
    virtual ~NetworkCounters() = default;

    /// Cheap enough for every tick. Nothing when the interfaces cannot be read.
    virtual std::optional<quint64> totalBytes() const = 0;
};

} // namespace orlune::platform
