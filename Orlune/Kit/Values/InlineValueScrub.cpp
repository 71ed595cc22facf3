#include "Orlune/Kit/Values/InlineValueScrub.h"

#include <cmath>
#include <limits>

namespace orlune {

InlineScrubMapping::InlineScrubMapping(double pointsPerStep)
    : m_pointsPerStep(pointsPerStep > 0 && std::isfinite(pointsPerStep) ? pointsPerStep : 12)
{
}

std::int64_t InlineScrubMapping::steps(double translation) const
{
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int64_t>::min();
    if (std::isnan(translation))
        return 0;
    if (std::isinf(translation))
        return translation > 0 ? largest : smallest;
    const double quotient = std::trunc(translation / m_pointsPerStep);
    if (quotient >= 9.2233720368547758e18)
        return largest;
    if (quotient <= -9.2233720368547758e18)
        return smallest;
    return std::int64_t(quotient);
}

InlineValueScrubSession::InlineValueScrubSession(InlineValueDomain domain, std::int64_t anchor,
                                                 InlineScrubMapping mapping)
    : domain(std::move(domain))
    , anchorValue(this->domain.valueAt(this->domain.index(anchor)))
    , mapping(mapping)
    , currentValue(anchorValue)
{
}

std::int64_t InlineValueScrubSession::update(double delta)
{
    if (!std::isfinite(delta))
        return currentValue;
    const double a = double(domain.index(anchorValue));
    const double lower = -(a * mapping.pointsPerStep());
    const double upper = (double(domain.count() - 1) - a) * mapping.pointsPerStep();
    accumulatedTranslation = std::min(std::max(accumulatedTranslation + delta, lower), upper);
    currentValue = domain.stepped(anchorValue, mapping.steps(accumulatedTranslation));
    return currentValue;
}

void InlineValueScrubSession::cancel()
{
    currentValue = anchorValue;
    accumulatedTranslation = 0;
}

std::optional<std::int64_t> InlineEditCommitPolicy::parse(const QString &text, const InlineValueDomain &domain)
{
    QStringView rest = QStringView(text).trimmed();
    if (rest.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (rest.front() == u'+' || rest.front() == u'-') {
        negative = rest.front() == u'-';
        rest = rest.mid(1);
    }
    if (rest.isEmpty() || rest.size() > maximumDigitCount)
        return std::nullopt;
    std::int64_t number = 0;
    for (QChar c : rest) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    if (negative)
        number = -number;
    if (number < domain.min() || number > domain.max())
        return std::nullopt;
    return domain.valueAt(domain.index(number));
}

} // namespace orlune
