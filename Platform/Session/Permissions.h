#pragma once

#include <QUrl>

namespace orlune::platform {

/// What the user grants the application outside it.
class Permissions {
public:
    enum class Location { notDetermined, restricted, denied, authorizedAlways, authorizedWhenInUse };

    virtual ~Permissions() = default;

    /// Whether the application may watch and block input.
    virtual bool isAccessibilityTrusted() const = 0;

    virtual bool locationServicesEnabled() const = 0;
    virtual Location locationAuthorization() const = 0;
    /// Asks the user; the answer shows in `locationAuthorization` later.
    virtual void requestLocationAuthorization() = 0;

    /// Shows the place where the user grants a permission; false when it could not be shown.
    virtual bool openSettings(const QUrl &destination) = 0;
};

} // namespace orlune::platform
