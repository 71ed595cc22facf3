#pragma once

#include <QString>

#include <optional>

/// The few shapes of pmset's output that the helper reads.
namespace orlune::helper::PmsetText {

/// The last word as a decimal integer.
std::optional<qint64> trailingInteger(const QString &text);
/// The number at the end of the first line whose first word is the key, in any letter case, and that ends in one.
std::optional<qint64> settingInteger(const QString &text, const QString &key);
/// The indented lines under the "Battery Power" heading of a custom listing.
QString batterySection(const QString &listing);

} // namespace orlune::helper::PmsetText
