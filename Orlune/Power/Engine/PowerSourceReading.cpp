#include "Orlune/Power/Engine/PowerSourceReading.h"

#include "Platform/Power/PowerSource.h"
#include "Shared/Foundation/Text.h"

#include <cmath>

namespace orlune::PowerSourceReading {

bool isKnown(const platform::PowerSource &source)
{
    return source.providingType().has_value();
}

bool onBattery(const platform::PowerSource &source)
{
    return source.providingType() == u"Battery Power"_s;
}

std::optional<int> batteryPercent(const platform::PowerSource &source)
{
    const auto sources = source.sources();
    if (!sources)
        return std::nullopt;
    for (const auto &description : *sources) {
        if (!description || description->type != u"InternalBattery")
            continue;
        const auto current = description->currentCapacity;
        const auto maximum = description->maxCapacity;
        if (!current || !maximum || *maximum < 1)
            continue;
        return int(std::round(double(*current) / double(*maximum) * 100));
    }
    return std::nullopt;
}

} // namespace orlune::PowerSourceReading
