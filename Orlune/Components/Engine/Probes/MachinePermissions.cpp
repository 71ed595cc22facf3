#include "Orlune/Components/Engine/Probes/MachinePermissions.h"

#include <QTimer>

namespace orlune::probes {

SystemPermissions::LocationStatus MachinePermissions::locationStatus() const
{
    using Location = platform::Permissions::Location;
    switch (m_permissions.locationAuthorization()) {
    case Location::notDetermined:
        return LocationStatus::notDetermined;
    case Location::restricted:
        return LocationStatus::restricted;
    case Location::denied:
        return LocationStatus::denied;
    case Location::authorizedAlways:
        return LocationStatus::authorizedAlways;
    case Location::authorizedWhenInUse:
        return LocationStatus::authorizedWhenInUse;
    }
    return LocationStatus::notDetermined;
}

void MachinePermissions::requestLocationWhenInUse()
{
    m_permissions.requestLocationAuthorization();
    QTimer::singleShot(0, this, &SystemPermissions::locationAuthorizationChanged);
}

QCoro::Task<NotificationCenter::Authorization> MachineNotificationCenter::authorization()
{
    using Machine = platform::Notifications::Authorization;
    switch (co_await m_notifications.authorization()) {
    case Machine::notDetermined:
        co_return Authorization::notDetermined;
    case Machine::denied:
        co_return Authorization::denied;
    case Machine::authorized:
        co_return Authorization::authorized;
    case Machine::provisional:
        co_return Authorization::provisional;
    case Machine::ephemeral:
        co_return Authorization::ephemeral;
    }
    co_return Authorization::notDetermined;
}

QCoro::Task<Result<>> MachineNotificationCenter::add(QString, QString title, QString body, bool sound)
{
    return m_notifications.post(std::move(title), std::move(body), sound);
}

} // namespace orlune::probes
