#pragma once

#include "Shared/Foundation/Result.h"

#include <QString>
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

    /// Whether the system has a place where the user grants permissions, for `openSettings` to show.
    virtual bool hasSettings() const = 0;
    /// Shows the place where the user grants a permission; false when it could not be shown.
    virtual bool openSettings(const QUrl &destination) = 0;

    /// Forgets every permission the user granted the application of that identifier, as when it is removed, so that a
    /// new installation asks again. A failure says why nothing was reset, also where the system keeps no such grants.
    virtual Result<> resetAll(const QString &applicationID) = 0;
};

} // namespace orlune::platform
