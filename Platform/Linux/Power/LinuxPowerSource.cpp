#include "Platform/Linux/Power/LinuxPowerSource.h"

#include "Platform/Linux/Power/UPowerState.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"

#include <QDir>

#include <cmath>

namespace orlune::platform {

namespace {

constexpr qint64 attributeBytes = 4096;

std::optional<QString> attribute(const QString &directory, const QString &name)
{
    const auto bytes = Files::read(directory + u'/' + name, attributeBytes);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes).trimmed();
}

std::optional<qint64> number(const QString &directory, const QString &name)
{
    const auto text = attribute(directory, name);
    bool ok = false;
    const qint64 value = text ? text->toLongLong(&ok) : 0;
    return ok ? std::optional(value) : std::nullopt;
}

QStringList entries(const QString &directory, const QString &pattern)
{
    QStringList paths;
    const QDir folder(directory);
    for (const QString &name : folder.entryList({pattern}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

bool isInternalBattery(const QString &supply)
{
    return attribute(supply, u"type"_s) == u"Battery"
        && attribute(supply, u"scope"_s).value_or(u"System"_s) != u"Device";
}

} // namespace

LinuxPowerSource::LinuxPowerSource(UPowerState *upower, QString sysfs) : m_upower(upower), m_sysfs(std::move(sysfs))
{
    if (m_upower)
        connect(m_upower, &UPowerState::changed, this, &PowerSource::changed);
}

std::optional<QString> LinuxPowerSource::providingType() const
{
    if (m_upower) {
        m_upower->startIfNeeded();
        if (const std::optional<bool> battery = m_upower->onBattery())
            return *battery ? u"Battery Power"_s : u"AC Power"_s;
        if (m_upower->isAsking())
            return std::nullopt;
    }
    bool hasBattery = false;
    for (const QString &supply : entries(m_sysfs + u"/class/power_supply"_s, u"*"_s)) {
        const QString type = attribute(supply, u"type"_s).value_or(QString());
        if ((type == u"Mains" || type == u"USB") && number(supply, u"online"_s) == 1)
            return u"AC Power"_s;
        hasBattery = hasBattery || isInternalBattery(supply);
    }
    // A machine without a battery runs on mains by definition.
    return hasBattery ? u"Battery Power"_s : u"AC Power"_s;
}

std::optional<std::vector<std::optional<PowerSource::Description>>> LinuxPowerSource::sources() const
{
    std::vector<std::optional<Description>> list;
    if (m_upower) {
        m_upower->startIfNeeded();
        if (const std::optional<double> percentage = m_upower->batteryPercentage()) {
            list.push_back(Description{u"InternalBattery"_s, qint64(std::round(*percentage * 10)), 1000});
            return list;
        }
        if (m_upower->isAsking())
            return std::nullopt;
    }
    for (const QString &supply : entries(m_sysfs + u"/class/power_supply"_s, u"*"_s)) {
        if (isInternalBattery(supply))
            list.push_back(Description{u"InternalBattery"_s, number(supply, u"capacity"_s), 100});
    }
    return list;
}

ThermalState LinuxThermal::state() const
{
    ThermalState worst = ThermalState::nominal;
    for (const QString &zone : entries(m_sysfs + u"/class/thermal"_s, u"thermal_zone*"_s)) {
        const std::optional<qint64> temperature = number(zone, u"temp"_s);
        if (!temperature)
            continue;
        for (int trip = 0;; ++trip) {
            const QString prefix = u"trip_point_"_s + QString::number(trip);
            const std::optional<QString> type = attribute(zone, prefix + u"_type"_s);
            if (!type)
                break;
            const std::optional<qint64> limit = number(zone, prefix + u"_temp"_s);
            if (!limit || *limit <= 0 || *temperature < *limit)
                continue;
            if (*type == u"critical")
                worst = ThermalState::critical;
            else if ((*type == u"passive" || *type == u"hot") && worst < ThermalState::serious)
                worst = ThermalState::serious;
        }
    }
    return worst;
}

} // namespace orlune::platform
