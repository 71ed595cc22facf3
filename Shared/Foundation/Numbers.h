#pragma once

#include <QString>

#include <optional>

/// Numbers as text, the same in every locale.
namespace orlune::Numbers {

/// As C's "%.*f" rounds: 0.25 with one decimal is "0.2".
QString fixed(double value, int decimals);

/// The shortest text that reads back as the same value, and never looks like an integer: "2640.0", "0.1".
QString describe(double value);

/// The whole text must be the number: no blanks and no group separators.
std::optional<qint64> parseInteger(QStringView text);
std::optional<double> parseDouble(QStringView text);

} // namespace orlune::Numbers
