#pragma once

#include "Platform/CachedRead.h"
#include "Platform/WiFiNetwork.h"

namespace orlune::platform {

/// The network manager's Wi-Fi devices, asked again in the background at most every two seconds.
class LinuxNetworkManager final : public WiFiNetwork {
public:
    explicit LinuxNetworkManager(Clock &clock);

    void startWatching() override { m_state.value(); }
    std::optional<QString> currentSsid() const override { return m_state.value().ssid; }
    /// Whether the network manager answers at all.
    bool isAvailable() const { return m_state.value().available; }

private:
    struct State {
        bool available = false;
        std::optional<QString> ssid;
    };

    static State read();

    mutable CachedRead<State> m_state;
};

} // namespace orlune::platform
