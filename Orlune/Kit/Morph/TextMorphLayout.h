#pragma once

#include "Orlune/Kit/Morph/TextMorphDiff.h"

#include <QFont>
#include <QHash>
#include <QPointF>

#include <functional>

namespace orlune {

/// What the morph needs of a font: a line height and the width of a run of text.
struct TextMorphFont {
    /// Measured with Qt's metrics; needs a GUI application.
    static TextMorphFont from(const QFont &font);

    QFont font;
    double lineHeight = 0;
    std::function<double(const QString &)> width;
};

namespace TextMorphLayout {

/// ceil(ascent + descent + leading).
double lineHeight(const QFont &font);
/// Each segment's top left; widths are of the whole line so far, so kerning counts.
QHash<QString, QPointF> origins(const QList<TextMorphSegment> &segments, const TextMorphFont &font);
double width(const QList<TextMorphSegment> &segments, const TextMorphFont &font);

} // namespace TextMorphLayout

} // namespace orlune
