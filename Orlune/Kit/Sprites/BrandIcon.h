#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>

#include <optional>

namespace orlune {

/// The application's 11 by 11 mark, drawn as the status item's image.
namespace BrandIcon {

/// The lit pixels as (column, row), both from 1, row by row.
QList<QPoint> glyphCells();
/// 26 by 26 points at the given scale: white, with a half-point halo in the colour when one is given.
QImage statusImage(const std::optional<QColor> &color, double scale = 2);
/// The same mark drawn for an image of that many pixels a side, in whole pixels a cell.
QImage statusImageOfSide(const std::optional<QColor> &color, int side);
/// The bundle's application icon "Orlune.icns"; nothing when it is there but cannot be read, and the application's
/// own picture when it is missing.
std::optional<QImage> appImage();

} // namespace BrandIcon

} // namespace orlune
