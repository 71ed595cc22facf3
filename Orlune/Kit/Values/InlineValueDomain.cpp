#include "Orlune/Kit/Values/InlineValueDomain.h"

#include <algorithm>
#include <limits>

namespace orlune {

namespace {

/// a − b when a ≥ b, or nothing when it does not fit.
std::optional<std::uint64_t> distance(std::int64_t a, std::int64_t b)
{
    const std::uint64_t d = std::uint64_t(a) - std::uint64_t(b);
    return d <= std::uint64_t(std::numeric_limits<std::int64_t>::max()) ? std::optional(d) : std::nullopt;
}

} // namespace

std::optional<InlineValueDomain> InlineValueDomain::make(QList<std::int64_t> values)
{
    if (values.isEmpty() || std::adjacent_find(values.begin(), values.end(), std::greater_equal<>()) != values.end())
        return std::nullopt;
    return InlineValueDomain(std::move(values));
}

InlineValueDomain InlineValueDomain::linear(std::int64_t lower, std::int64_t upper, std::int64_t step)
{
    QList<std::int64_t> values{lower};
    if (step < 1)
        return InlineValueDomain(values);
    std::int64_t value = lower;
    while (value <= std::numeric_limits<std::int64_t>::max() - step && value + step <= upper) {
        value += step;
        values.append(value);
    }
    return InlineValueDomain(values);
}

InlineValueDomain InlineValueDomain::explicitValues(QList<std::int64_t> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return InlineValueDomain(values.isEmpty() ? QList<std::int64_t>{0} : values);
}

std::int64_t InlineValueDomain::clamp(std::int64_t value) const
{
    return value < min() ? min() : value > max() ? max() : value;
}

qsizetype InlineValueDomain::index(std::int64_t value) const
{
    if (value <= min())
        return 0;
    if (value >= max())
        return count() - 1;
    const qsizetype lo = std::lower_bound(m_values.begin(), m_values.end(), value) - m_values.begin();
    if (m_values[lo] == value)
        return lo;
    const auto above = distance(m_values[lo], value);
    const auto below = distance(value, m_values[lo - 1]);
    if (!above)
        return lo - 1;
    if (!below)
        return lo;
    return *above < *below ? lo : lo - 1;
}

std::int64_t InlineValueDomain::valueAt(std::int64_t index) const
{
    return m_values[qsizetype(std::clamp<std::int64_t>(index, 0, count() - 1))];
}

std::int64_t InlineValueDomain::stepped(std::int64_t from, std::int64_t steps) const
{
    const std::int64_t start = index(from);
    std::int64_t target;
    if (__builtin_add_overflow(start, steps, &target))
        return steps < 1 ? min() : max();
    return valueAt(target);
}

} // namespace orlune
