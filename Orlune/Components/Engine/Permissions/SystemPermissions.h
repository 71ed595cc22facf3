#pragma once

#include <QObject>
#include <QUrl>

namespace orlune {

/// The machine's side of the permissions that components need: whether they are granted, and where to grant them.
class SystemPermissions : public QObject {
    Q_OBJECT
public:
    enum class LocationStatus { notDetermined, restricted, denied, authorizedAlways, authorizedWhenInUse };

    /// Checked without prompting.
    virtual bool isAccessibilityTrusted() const = 0;
    virtual bool locationServicesEnabled() const = 0;
    virtual LocationStatus locationStatus() const = 0;
    /// The system asks the user; `locationAuthorizationChanged` tells the answer.
    virtual void requestLocationWhenInUse() = 0;
    /// False when the destination could not be opened.
    virtual bool openSettings(const QUrl &destination) = 0;

signals:
    void locationAuthorizationChanged();
};

} // namespace orlune
