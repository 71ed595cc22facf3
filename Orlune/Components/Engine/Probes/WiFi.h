#pragma once

#include "Platform/Devices/WiFiNetwork.h"

namespace orlune::probes {

class WiFi {
public:
    explicit WiFi(platform::WiFiNetwork &network) : m_network(network) { }

    void startWatching() { m_network.startWatching(); }

    /// Nothing without an interface or a name; the name is withheld without Location permission.
    std::optional<QString> currentSSID() const { return m_network.currentSsid(); }

private:
    platform::WiFiNetwork &m_network;
};

} // namespace orlune::probes
