#include "Orlune/Kit/Values/InlineValueFormat.h"

#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

QString counted(std::uint64_t n, const QString &one, const QString &many)
{
    return QString::number(n) + u' ' + (n == 1 ? one : many);
}

} // namespace

QString InlineValueFormats::label(InlineValueFormat format, std::int64_t value)
{
    const std::uint64_t m = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
    const QString sign = value < 0 ? u"-"_s : QString();
    switch (format) {
    case InlineValueFormat::minutes: {
        if (m < 60)
            return sign + counted(m, u"minute"_s, u"minutes"_s);
        QString text = sign + counted(m / 60, u"hour"_s, u"hours"_s);
        if (m % 60 != 0)
            text += u", "_s + counted(m % 60, u"minute"_s, u"minutes"_s);
        return text;
    }
    case InlineValueFormat::seconds:
        return sign + counted(m, u"second"_s, u"seconds"_s);
    case InlineValueFormat::hours:
        return sign + counted(m, u"hour"_s, u"hours"_s);
    case InlineValueFormat::percent:
        return QString::number(value) + u'%';
    case InlineValueFormat::count:
        break;
    }
    return QString::number(value);
}

InlineValueFormat ValueChip::inlineFormat(Style style)
{
    switch (style) {
    case Style::minutes:
        return InlineValueFormat::minutes;
    case Style::seconds:
        return InlineValueFormat::seconds;
    case Style::percent:
        return InlineValueFormat::percent;
    case Style::hours:
        break;
    }
    return InlineValueFormat::hours;
}

QString ValueChip::accessibilityQuantity(Style style)
{
    return style == Style::percent ? u"Percentage"_s : u"Duration"_s;
}

} // namespace orlune
