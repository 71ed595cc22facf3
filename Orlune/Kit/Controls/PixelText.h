#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace orlune {

/// A short text in the kit's own 5 by 7 bitmap letters, independent of any font.
namespace PixelText {

QSizeF size(const QString &text, double pixel);
/// The squares to fill, left to right; characters without a glyph are drawn as a question mark.
QList<QRectF> cells(const QString &text, double pixel);

} // namespace PixelText

} // namespace orlune
