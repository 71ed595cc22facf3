#include "Platform/Simulated/Session/SimulatedActivity.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Text.h"

namespace orlune::platform {

namespace {

Applications::Running application(const QJsonValue &entry)
{
    return {int(entry[u"pid"].toInteger()), entry[u"bundleId"].toString()};
}

/// The texts of a list in the state; nothing when the call fails.
std::optional<QStringList> listed(const SimulatedMac &mac, QStringView key, const QString &call)
{
    if (mac.fails(call))
        return std::nullopt;
    QStringList names;
    for (const QJsonValue entry : mac.value(key).toArray())
        names.append(entry.toString());
    return names;
}

} // namespace

std::optional<QString> SimulatedWiFi::currentSsid() const
{
    const QJsonValue ssid = m_mac.value(u"wifiSsid");
    const QString location = m_mac.value(u"locationAuthorization").toString(u"authorizedAlways"_s);
    const bool mayLocate = m_mac.value(u"locationServicesEnabled").toBool(true)
        && (location == u"authorizedAlways" || location == u"authorizedWhenInUse");
    if (!mayLocate)
        return std::nullopt;
    return ssid.isString() && !ssid.toString().isEmpty() ? std::optional(ssid.toString()) : std::nullopt;
}

QList<Applications::Running> SimulatedApplications::running() const
{
    QList<Running> found;
    for (const QJsonValue entry : m_mac.value(u"applications").toArray())
        found.append(application(entry));
    return found;
}

std::optional<QStringList> SimulatedWiFi::savedNetworks() const
{
    return listed(m_mac, u"savedWiFiNetworks", u"wifi.savedNetworks"_s);
}

QList<Applications::Installed> SimulatedApplications::installed() const
{
    // As the workspace names a bundle: by its file name.
    QList<Installed> found;
    const QJsonObject bundles = m_mac.value(u"bundles").toObject();
    for (auto bundle = bundles.begin(); bundle != bundles.end(); ++bundle)
        found.append({bundle.value().toString(), bundle.key().section(u'/', -1)});
    return found;
}

std::optional<Applications::Running> SimulatedApplications::frontmost() const
{
    const QJsonValue front = m_mac.value(u"frontmostApplication");
    return front.isObject() ? std::optional(application(front)) : std::nullopt;
}

std::optional<int> SimulatedRemoteLogins::count() const
{
    if (m_mac.fails(u"remoteSessions.count"_s))
        return std::nullopt;
    return int(m_mac.value(u"remoteSessions").toInteger(0));
}

std::optional<quint64> SimulatedNetworkCounters::totalBytes() const
{
    if (m_mac.fault(u"network.counters"_s) == u"fail")
        return std::nullopt;
    return quint64(std::max(m_mac.value(u"networkBytes").toDouble(0), 0.0));
}

Result<> SimulatedShortcuts::run(const QString &name)
{
    if (m_mac.fails(u"shortcut.run"_s))
        return Failure{u"The shortcut could not be started."_s};
    m_mac.record(u"shortcut.run"_s, {{u"name"_s, name}});
    return {};
}

std::optional<QStringList> SimulatedShortcuts::names() const
{
    return listed(m_mac, u"shortcuts", u"shortcuts.list"_s);
}

} // namespace orlune::platform
