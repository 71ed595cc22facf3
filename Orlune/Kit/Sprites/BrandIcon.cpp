#include "Orlune/Kit/Sprites/BrandIcon.h"

#include "Orlune/Support/AppResources.h"
#include "Shared/Foundation/Text.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace orlune::BrandIcon {

namespace {

constexpr std::array<const char *, 11> pixelRows{".....1.....", ".1...1...1.", "..1.....1..", "..1111111..",
                                                 ".1.......1.", "1....1....1", ".1.......1.", "..1111111..",
                                                 "..1.....1..", ".1...1...1.", ".....1....."};

/// The mark in cells of `cell` pixels, centred in an image `side` pixels square; `offset` is in cells.
void drawLayer(QPainter &painter, int side, int cell, QPointF offset, const QColor &colour)
{
    const int margin = (side - 11 * cell) / 2;
    for (const QPoint &lit : glyphCells())
        painter.fillRect(
            QRectF(margin + (lit.x() - 1 + offset.x()) * cell, margin + (lit.y() - 1 - offset.y()) * cell, cell, cell),
            colour);
}

} // namespace

QList<QPoint> glyphCells()
{
    QList<QPoint> cells;
    for (int row = 0; row < int(pixelRows.size()); ++row)
        for (int column = 0; column < 11; ++column)
            if (pixelRows[size_t(row)][column] == '1')
                cells.append({column + 1, row + 1});
    return cells;
}

QImage statusImage(const std::optional<QColor> &color, double scale)
{
    QImage image = statusImageOfSide(color, qRound(26 * scale));
    image.setDevicePixelRatio(scale);
    return image;
}

QImage statusImageOfSide(const std::optional<QColor> &color, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Whole pixels a cell, as many as fit, so that no edge of the mark is drawn half lit.
    const int cell = std::max(1, side / 11);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (color) {
        // The halo: a quarter of a cell, which is half a point at the mark's own size.
        for (const QPointF offset : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1), QPointF(1, 1),
                                     QPointF(1, -1), QPointF(-1, 1), QPointF(-1, -1)})
            drawLayer(painter, side, cell, offset / 4, *color);
    }
    drawLayer(painter, side, cell, {0, 0}, Qt::white);
    return image;
}

std::optional<QImage> appImage()
{
    // A present but unreadable icon gives none; only a missing one falls back to the application's own picture.
    if (const auto icon = AppResources::url(u"Orlune"_s, u"icns"_s)) {
        const QImage image(*icon);
        return image.isNull() ? std::nullopt : std::optional(image);
    }
    if (const auto own = AppResources::url(u"Orlune"_s, u"png"_s)) {
        const QImage image(*own);
        if (!image.isNull())
            return image;
    }
    return std::nullopt;
}

} // namespace orlune::BrandIcon
