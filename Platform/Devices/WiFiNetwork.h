#pragma once

#include <QStringList>

#include <optional>

namespace orlune::platform {

/// The Wi-Fi network that the machine is on. Read from memory.
class WiFiNetwork {
public:
    virtual ~WiFiNetwork() = default;

    /// Begins to learn the network, so that the first question has an answer.
    virtual void startWatching() = 0;

    /// Nothing without a Wi-Fi interface, without a network, or when the name is withheld.
    virtual std::optional<QString> currentSsid() const = 0;
    /// The names of the networks that the machine keeps to join again, in the order it keeps them; nothing when they
    /// cannot be read. Blocks while it asks, so it is not for the main thread.
    virtual std::optional<QStringList> savedNetworks() const = 0;
};

} // namespace orlune::platform
