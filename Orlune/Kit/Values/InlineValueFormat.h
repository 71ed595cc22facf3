#pragma once

#include <QString>

#include <cstdint>

namespace orlune {

/// The words around an in-sentence value.
enum class InlineValueFormat { minutes, seconds, percent, hours, count };

namespace InlineValueFormats {

/// "1 hour, 30 minutes", "80%", "3": plain digits, the minus sign once in front.
QString label(InlineValueFormat format, std::int64_t value);

} // namespace InlineValueFormats

/// The unit style of a numeric component option.
namespace ValueChip {
enum class Style { minutes, seconds, percent, hours };
InlineValueFormat inlineFormat(Style style);
/// The name a screen reader gives a value chip of this style.
QString accessibilityQuantity(Style style);
} // namespace ValueChip

} // namespace orlune
