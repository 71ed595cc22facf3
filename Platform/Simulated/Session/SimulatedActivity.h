#pragma once

#include "Platform/Devices/NetworkCounters.h"
#include "Platform/Devices/WiFiNetwork.h"
#include "Platform/Session/Applications.h"
#include "Platform/Session/RemoteLogins.h"
#include "Platform/Session/Shortcuts.h"

namespace orlune::platform {

class SimulatedMac;

/// "wifiSsid".
class SimulatedWiFi final : public WiFiNetwork {
public:
    explicit SimulatedWiFi(SimulatedMac &mac) : m_mac(mac) { }
    void startWatching() override { }
    /// Withheld, as on a Mac, unless the application may use the location.
    std::optional<QString> currentSsid() const override;
    /// "savedWiFiNetworks"; the call "wifi.savedNetworks" can fail.
    std::optional<QStringList> savedNetworks() const override;

private:
    SimulatedMac &m_mac;
};

/// "applications" and "frontmostApplication"; the installed ones are the "bundles".
class SimulatedApplications final : public Applications {
public:
    explicit SimulatedApplications(SimulatedMac &mac) : m_mac(mac) { }
    QList<Running> running() const override;
    std::optional<Running> frontmost() const override;
    QList<Installed> installed() const override;

private:
    SimulatedMac &m_mac;
};

/// "remoteSessions".
class SimulatedRemoteLogins final : public RemoteLogins {
public:
    explicit SimulatedRemoteLogins(SimulatedMac &mac) : m_mac(mac) { }
    std::optional<int> count() const override;

private:
    SimulatedMac &m_mac;
};

/// "networkBytes".
class SimulatedNetworkCounters final : public NetworkCounters {
public:
    explicit SimulatedNetworkCounters(SimulatedMac &mac) : m_mac(mac) { }
    std::optional<quint64> totalBytes() const override;

private:
    SimulatedMac &m_mac;
};

/// Runs nothing: the run is an effect.
class SimulatedShortcuts final : public Shortcuts {
public:
    explicit SimulatedShortcuts(SimulatedMac &mac) : m_mac(mac) { }
    Result<> run(const QString &name) override;
    /// "shortcuts"; the call "shortcuts.list" can fail.
    std::optional<QStringList> names() const override;

private:
    SimulatedMac &m_mac;
};

} // namespace orlune::platform
