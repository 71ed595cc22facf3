#pragma once

#include "Orlune/Kit/Values/InlineValueDomain.h"
#include "Orlune/Kit/Values/InlineValueFormat.h"

#include <QString>

#include <optional>

namespace orlune {

class UserDefaults;

/// One numeric option of a built-in component, edited in place in its detail sentence. The value lives only in the
/// user defaults, under `key`.
struct ComponentTunable {
    QString key;
    QString label;
    std::int64_t fallback;
    std::int64_t lower;
    std::int64_t upper;
    std::int64_t step;
    InlineValueFormat style;

    /// The "{value}" option of the component, if it has one.
    static std::optional<ComponentTunable> forComponent(const QString &componentID);
    /// The option behind a placeholder ("{value}", "{hours}") of the component's sentence.
    static std::optional<ComponentTunable> forToken(const QString &token, const QString &componentID);

    /// The stored integer, else the fallback, clamped into the range. Reading never writes.
    std::int64_t value(const UserDefaults &defaults) const;
    /// Clamped, stored at once.
    void setValue(UserDefaults &defaults, std::int64_t value) const;
    /// The grid of the step within the range, with both bounds and the current value beside it.
    InlineValueDomain domain(const UserDefaults &defaults) const;
    /// "Percentage" or "Duration".
    QString accessibilityQuantity() const;
};

} // namespace orlune
