#include "Shared/Foundation/Numbers.h"

#include "Shared/Foundation/Text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace orlune::Numbers {

namespace {

template<typename... Format>
QString format(double value, Format... style)
{
    std::array<char, 400> buffer{}; // The largest double has 309 digits.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, style...);
    return QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
}

template<typename Number>
std::optional<Number> parse(QStringView text)
{
    const bool hasPlusSign = text.startsWith(u'+') && !text.startsWith(u"+-");
    const QByteArray digits = (hasPlusSign ? text.sliced(1) : text).toLatin1();
    Number number{};
    const auto read = std::from_chars(digits.constBegin(), digits.constEnd(), number);
    if (read.ec != std::errc() || read.ptr != digits.constEnd())
        return std::nullopt;
    return number;
}

} // namespace

QString fixed(double value, int decimals)
{
    return format(value, std::chars_format::fixed, decimals);
}

QString describe(double value)
{
    const double magnitude = std::abs(value);
    const bool isOrdinary = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
    if (!isOrdinary)
        return format(value, std::chars_format::scientific);
    const QString text = format(value, std::chars_format::fixed);
    return text.contains(u'.') ? text : text + u".0"_s;
}

std::optional<qint64> parseInteger(QStringView text)
{
    return parse<qint64>(text);
}

std::optional<double> parseDouble(QStringView text)
{
    return parse<double>(text);
}

} // namespace orlune::Numbers
