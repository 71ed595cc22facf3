#include "Orlune/Kit/Morph/TextMorphLayout.h"

#include "Shared/Foundation/Text.h"

#include <QFontMetricsF>

#include <cmath>

namespace orlune {

TextMorphFont TextMorphFont::from(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return {font, TextMorphLayout::lineHeight(font),
            [metrics](const QString &text) { return metrics.horizontalAdvance(text); }};
}

double TextMorphLayout::lineHeight(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
}

QHash<QString, QPointF> TextMorphLayout::origins(const QList<TextMorphSegment> &segments, const TextMorphFont &font)
{
    QHash<QString, QPointF> result;
    double x = 0, y = 0;
    QString line;
    for (const TextMorphSegment &segment : segments) {
        result.insert(segment.id, {x, y});
        if (segment.text == u"\n"_s) {
            line.clear();
            x = 0;
            y += font.lineHeight;
        } else {
            line += segment.text;
            x = font.width(line);
        }
    }
    return result;
}

double TextMorphLayout::width(const QList<TextMorphSegment> &segments, const TextMorphFont &font)
{
    QString joined;
    for (const TextMorphSegment &segment : segments)
        joined += segment.text;
    double widest = 0;
    if (segments.isEmpty())
        return widest;
    for (const QString &line : joined.split(u'\n'))
        widest = std::max(widest, font.width(line));
    return widest;
}

} // namespace orlune
