#pragma once

#include "Orlune/Kit/Values/InlineValueDomain.h"

#include <QString>

namespace orlune {

/// How far a horizontal drag goes for one step of a value.
class InlineScrubMapping {
public:
    /// Anything but a positive finite distance gives 12 points.
    explicit InlineScrubMapping(double pointsPerStep = 12);

    double pointsPerStep() const { return m_pointsPerStep; }
    /// Truncated toward zero, saturating at the integer range.
    std::int64_t steps(double translation) const;

    bool operator==(const InlineScrubMapping &) const = default;

private:
    double m_pointsPerStep;
};

/// One drag across a value chip. Overshoot past either end is not kept, so turning back moves at once.
struct InlineValueScrubSession {
    InlineValueScrubSession(InlineValueDomain domain, std::int64_t anchorValue,
                            InlineScrubMapping mapping = InlineScrubMapping());

    /// `delta` is the movement since the previous update, not the total.
    std::int64_t update(double delta);
    void cancel();
    bool didChange() const { return currentValue != anchorValue; }

    bool operator==(const InlineValueScrubSession &) const = default;

    InlineValueDomain domain;
    std::int64_t anchorValue;
    InlineScrubMapping mapping;
    std::int64_t currentValue;
    double accumulatedTranslation = 0;
};

/// What typed text means for a value chip.
namespace InlineEditCommitPolicy {

constexpr int maximumDigitCount = 9;

/// The nearest allowed value to a number within the domain's range; nothing for anything else.
std::optional<std::int64_t> parse(const QString &text, const InlineValueDomain &domain);
inline std::optional<std::int64_t> resolveOnBlur(const QString &text, const InlineValueDomain &domain)
{
    return parse(text, domain);
}

} // namespace InlineEditCommitPolicy

} // namespace orlune
