#pragma once

#include "Platform/Devices/WiFiNetwork.h"
#include "Platform/Linux/LinuxObjectWatch.h"

namespace orlune::platform {

/// The network manager's Wi-Fi devices and access points, followed through its signals.
class LinuxNetworkManager final : public WiFiNetwork {
public:
    LinuxNetworkManager();

    void startWatching() override { m_watch.start(); }
    std::optional<QString> currentSsid() const override;
    /// The Wi-Fi connections among its saved settings, by the network names they join.
    std::optional<QStringList> savedNetworks() const override;
    /// Whether the network manager has answered.
    bool isAvailable() const { return !m_watch.objects().isEmpty(); }

private:
    LinuxObjectWatch m_watch;
};

} // namespace orlune::platform
