#include "Platform/Simulated/Power/SimulatedPowerSource.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Text.h"

namespace orlune::platform {

namespace {

/// The state of a key, as a value that can be compared with the last one announced.
QJsonObject powerKeys(const SimulatedMac &mac)
{
    const QJsonObject state = mac.state();
    return {{u"onBattery"_s, state.value(u"onBattery")},
            {u"batteryPercent"_s, state.value(u"batteryPercent")},
            {u"hasBattery"_s, state.value(u"hasBattery")}};
}

} // namespace

SimulatedPowerSource::SimulatedPowerSource(SimulatedMac &mac) : m_mac(mac)
{
    auto announced = std::make_shared<QJsonObject>(powerKeys(mac));
    connect(&mac, &SimulatedMac::changed, this, [this, announced] {
        if (std::exchange(*announced, powerKeys(m_mac)) != *announced)
            emit changed();
    });
}

std::optional<QString> SimulatedPowerSource::providingType() const
{
    if (m_mac.fails(u"powerSource.read"_s))
        return std::nullopt;
    return m_mac.value(u"onBattery").toBool() ? u"Battery Power"_s : u"AC Power"_s;
}

std::optional<std::vector<std::optional<PowerSource::Description>>> SimulatedPowerSource::sources() const
{
    if (m_mac.fails(u"powerSource.read"_s))
        return std::nullopt;
    std::vector<std::optional<Description>> list;
    if (m_mac.value(u"hasBattery").toBool(true)) {
        const QJsonValue percent = m_mac.value(u"batteryPercent");
        const std::optional<qint64> current = percent.isUndefined() ? std::optional<qint64>(100)
            : percent.isDouble()                                    ? std::optional(qint64(percent.toDouble()))
                                                                    : std::nullopt;
        list.push_back(Description{u"InternalBattery"_s, current, 100});
    }
    return list;
}

ThermalState SimulatedThermal::state() const
{
    static const std::array names{u"nominal"_s, u"fair"_s, u"serious"_s, u"critical"_s};
    const auto found = std::ranges::find(names, m_mac.value(u"thermalState").toString());
    return found == names.end() ? ThermalState::nominal : ThermalState(found - names.begin());
}

SimulatedLid::SimulatedLid(SimulatedMac &mac) : m_mac(mac), m_announced(isClosed())
{
    connect(&mac, &SimulatedMac::changed, this, [this] {
        if (std::exchange(m_announced, isClosed()) != m_announced)
            emit changed();
    });
}

std::optional<bool> SimulatedLid::isClosed() const
{
    if (m_mac.fails(u"lid.read"_s))
        return std::nullopt;
    return m_mac.value(u"lidClosed").toBool();
}

} // namespace orlune::platform
