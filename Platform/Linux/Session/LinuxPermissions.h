#pragma once

#include "Platform/Session/Permissions.h"

#include <functional>

namespace orlune::platform {

/// Nothing here asks the user: a permission is granted wherever the facility behind it works. Input can be watched in
/// an X11 session, and the Wi-Fi name can be read wherever the network manager answers.
class LinuxPermissions final : public Permissions {
public:
    explicit LinuxPermissions(std::function<bool()> wifiAvailable) : m_wifiAvailable(std::move(wifiAvailable)) { }

    bool isAccessibilityTrusted() const override;
    bool locationServicesEnabled() const override { return true; }
    Location locationAuthorization() const override;
    void requestLocationAuthorization() override { }
    /// There is nothing to grant here, so there is no place to show.
    bool hasSettings() const override { return false; }
    bool openSettings(const QUrl &) override { return false; }
    /// Nothing was granted, so nothing is kept to forget.
    Result<> resetAll(const QString &applicationID) override;

private:
    std::function<bool()> m_wifiAvailable;
};

} // namespace orlune::platform
