#pragma once

#include <QList>

#include <cstdint>
#include <optional>

namespace orlune {

/// The integers an in-sentence value may take: never empty, strictly ascending. No operation can overflow.
class InlineValueDomain {
public:
    /// Nothing unless the list is non-empty and strictly ascending; it is never sorted for you.
    static std::optional<InlineValueDomain> make(QList<std::int64_t> values);
    /// lower, lower + step, … up to the upper bound; a step below 1 gives the lower bound alone.
    static InlineValueDomain linear(std::int64_t lower, std::int64_t upper, std::int64_t step);
    /// Sorted, without duplicates; an empty list gives the single value 0.
    static InlineValueDomain explicitValues(QList<std::int64_t> values);

    const QList<std::int64_t> &values() const { return m_values; }
    qsizetype count() const { return m_values.size(); }
    std::int64_t min() const { return m_values.front(); }
    std::int64_t max() const { return m_values.back(); }

    std::int64_t clamp(std::int64_t value) const;
    /// The nearest allowed value's index; a tie goes to the lower value.
    qsizetype index(std::int64_t value) const;
    std::int64_t valueAt(std::int64_t index) const;
    std::int64_t stepped(std::int64_t from, std::int64_t steps) const;

    bool operator==(const InlineValueDomain &) const = default;

private:
    explicit InlineValueDomain(QList<std::int64_t> values) : m_values(std::move(values)) { }

    QList<std::int64_t> m_values;
};

} // namespace orlune
