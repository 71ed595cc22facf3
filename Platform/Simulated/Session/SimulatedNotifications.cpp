#include "Platform/Simulated/Session/SimulatedNotifications.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Text.h"

#include <array>
#include <utility>

namespace orlune::platform {

namespace {

const std::array<std::pair<QStringView, Notifications::Authorization>, 5> authorizations = {{
    {u"notDetermined", Notifications::Authorization::notDetermined},
    {u"denied", Notifications::Authorization::denied},
    {u"authorized", Notifications::Authorization::authorized},
    {u"provisional", Notifications::Authorization::provisional},
    {u"ephemeral", Notifications::Authorization::ephemeral},
}};

const std::array<std::pair<QStringView, Permissions::Location>, 5> locations = {{
    {u"notDetermined", Permissions::Location::notDetermined},
    {u"restricted", Permissions::Location::restricted},
    {u"denied", Permissions::Location::denied},
    {u"authorizedAlways", Permissions::Location::authorizedAlways},
    {u"authorizedWhenInUse", Permissions::Location::authorizedWhenInUse},
}};

template<typename T, std::size_t N>
T lookUp(const std::array<std::pair<QStringView, T>, N> &table, const QString &word, T fallback)
{
    for (const auto &[name, value] : table) {
        if (name == word)
            return value;
    }
    return fallback;
}

} // namespace

QCoro::Task<Notifications::Authorization> SimulatedNotifications::authorization()
{
    SimulatedMac &mac = m_mac;
    const QString word = co_await m_tasks.inBackground([&mac] {
        return mac.fails(u"notifications.authorization"_s) ? u"notDetermined"_s
                                                           : mac.value(u"notificationAuthorization").toString();
    });
    co_return lookUp(authorizations, word, Authorization::authorized);
}

QCoro::Task<Result<bool>> SimulatedNotifications::requestAuthorization()
{
    SimulatedMac &mac = m_mac;
    co_return co_await m_tasks.inBackground([&mac]() -> Result<bool> {
        if (mac.fails(u"notifications.request"_s))
            return Failure{u"Notifications are not allowed for this application."_s};
        const bool granted = mac.value(u"notificationRequestAnswer").toBool(true);
        mac.set(u"notificationAuthorization"_s, granted ? u"authorized"_s : u"denied"_s);
        mac.record(u"notifications.request"_s, {{u"granted"_s, granted}});
        return granted;
    });
}

QCoro::Task<Result<>> SimulatedNotifications::post(QString title, QString body, bool sound)
{
    SimulatedMac &mac = m_mac;
    // Made outside the co_await: GCC 12 destroys what a co_await expression captures twice.
    auto deliver = [&mac, title, body, sound]() -> Result<> {
        if (mac.fails(u"notification.post"_s))
            return Failure{u"The notification could not be delivered."_s};
        mac.record(u"notification.post"_s, {{u"title"_s, title}, {u"body"_s, body}, {u"sound"_s, sound}});
        return {};
    };
    QCoro::Task<Result<>> delivering = m_tasks.inBackground(std::move(deliver));
    co_return co_await delivering;
}

bool SimulatedPermissions::isAccessibilityTrusted() const
{
    return m_mac.value(u"accessibilityTrusted").toBool(true);
}

bool SimulatedPermissions::locationServicesEnabled() const
{
    return m_mac.value(u"locationServicesEnabled").toBool(true);
}

Permissions::Location SimulatedPermissions::locationAuthorization() const
{
    return lookUp(locations, m_mac.value(u"locationAuthorization").toString(), Location::authorizedAlways);
}

void SimulatedPermissions::requestLocationAuthorization()
{
    m_mac.record(u"location.request"_s);
    if (locationAuthorization() == Location::notDetermined)
        m_mac.set(u"locationAuthorization"_s, m_mac.value(u"locationRequestAnswer").toString(u"authorizedAlways"_s));
}

bool SimulatedPermissions::openSettings(const QUrl &destination)
{
    if (m_mac.fails(u"settings.open"_s))
        return false;
    m_mac.record(u"settings.open"_s, {{u"url"_s, destination.toString()}});
    return true;
}

Result<> SimulatedPermissions::resetAll(const QString &applicationID)
{
    if (m_mac.fails(u"permissions.reset"_s))
        return Failure{u"The privacy permissions could not be reset."_s};
    m_mac.update([](QJsonObject &state) {
        state[u"accessibilityTrusted"_s] = false;
        state[u"locationAuthorization"_s] = u"notDetermined"_s;
        state[u"notificationAuthorization"_s] = u"notDetermined"_s;
    });
    m_mac.record(u"permissions.reset"_s, {{u"application"_s, applicationID}});
    return {};
}

QCoro::Task<SleepRequest::Answer> SimulatedSleepRequest::sleepNow()
{
    SimulatedMac &mac = m_mac;
    co_return co_await m_tasks.inBackground([&mac]() -> Answer {
        const QString fault = mac.fault(u"system.sleep"_s);
        if (mac.fails(u"system.sleep"_s))
            return {Answer::Kind::refused, u"-1"_s};
        if (fault == u"unavailable")
            return {Answer::Kind::unavailable};
        mac.record(u"system.sleep"_s);
        return {};
    });
}

} // namespace orlune::platform
