#include "Orlune/ComponentsUI/Detail/ComponentTunable.h"

#include "Orlune/Support/UserDefaults.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace orlune {

namespace {

using F = InlineValueFormat;

const std::array valueOptions{
    std::pair{u"finishWorkThenSleep"_s,
              ComponentTunable{u"finishWorkThenSleep.waitMinutes"_s, u"Wait limit"_s, 15, 1, 240, 5, F::minutes}},
    std::pair{u"finishJobsThenSleep"_s,
              ComponentTunable{u"finishJobsThenSleep.waitMinutes"_s, u"Wait limit"_s, 2, 1, 120, 1, F::minutes}},
    std::pair{u"sleepWhenIdle"_s,
              ComponentTunable{u"sleepWhenIdle.minutes"_s, u"Time before sleep"_s, 15, 1, 240, 5, F::minutes}},
    std::pair{u"agentScreen"_s,
              ComponentTunable{u"agentScreen.minutes"_s, u"Display off after"_s, 2, 1, 60, 1, F::minutes}},
    std::pair{u"awakeWhileConnected"_s,
              ComponentTunable{u"awakeWhileConnected.graceMinutes"_s, u"Time armed after the last connection"_s, 10, 1,
                               120, 5, F::minutes}},
    std::pair{u"agentLight"_s, ComponentTunable{u"agentLight.minutes"_s, u"Green for"_s, 60, 15, 720, 15, F::minutes}},
    std::pair{u"fanBoost"_s, ComponentTunable{u"fanBoost.percent"_s, u"Fan speed"_s, 100, 30, 100, 10, F::percent}},
    std::pair{
        u"batteryBudget"_s,
        ComponentTunable{u"batteryBudget.percent"_s, u"Disarm on low battery threshold"_s, 15, 5, 60, 5, F::percent}},
    std::pair{u"cleaningLock"_s,
              ComponentTunable{u"cleaningLock.seconds"_s, u"Lock for"_s, 60, 15, 300, 15, F::seconds}},
    std::pair{u"sleepUntilReset"_s,
              ComponentTunable{u"sleepUntilReset.idleMinutes"_s, u"Wait limit"_s, 30, 5, 240, 5, F::minutes}},
};

const std::array hoursOptions{
    std::pair{u"finishWorkThenSleep"_s,
              ComponentTunable{u"finishWorkThenSleep.maxHours"_s, u"Longest stretch"_s, 12, 1, 24, 1, F::hours}},
    std::pair{u"finishJobsThenSleep"_s,
              ComponentTunable{u"finishJobsThenSleep.maxHours"_s, u"Longest stretch"_s, 8, 1, 24, 1, F::hours}},
};

template<typename Table>
std::optional<ComponentTunable> find(const Table &table, const QString &componentID)
{
    const auto found = std::ranges::find(table, componentID, &Table::value_type::first);
    return found == table.end() ? std::nullopt : std::optional(found->second);
}

} // namespace

std::optional<ComponentTunable> ComponentTunable::forComponent(const QString &componentID)
{
    return find(valueOptions, componentID);
}

std::optional<ComponentTunable> ComponentTunable::forToken(const QString &token, const QString &componentID)
{
    if (token == u"{hours}")
        return find(hoursOptions, componentID);
    if (token == u"{value}")
        return forComponent(componentID);
    return std::nullopt;
}

std::int64_t ComponentTunable::value(const UserDefaults &defaults) const
{
    return std::clamp<std::int64_t>(defaults.integer(key).value_or(fallback), lower, upper);
}

void ComponentTunable::setValue(UserDefaults &defaults, std::int64_t value) const
{
    defaults.set(key, qint64(std::clamp<std::int64_t>(value, lower, upper)));
}

InlineValueDomain ComponentTunable::domain(const UserDefaults &defaults) const
{
    const std::int64_t effective = std::max<std::int64_t>(step, 1);
    QList<std::int64_t> candidates{lower, upper, value(defaults)};
    const std::int64_t first = effective * ((lower + effective - 1) / effective);
    for (std::int64_t v = first; v <= upper; v += effective)
        candidates.append(v);
    return InlineValueDomain::explicitValues(candidates);
}

QString ComponentTunable::accessibilityQuantity() const
{
    return style == InlineValueFormat::percent ? u"Percentage"_s : u"Duration"_s;
}

} // namespace orlune
