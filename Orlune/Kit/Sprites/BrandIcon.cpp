#include "Orlune/Kit/Sprites/BrandIcon.h"

#include "Orlune/Support/AppResources.h"
#include "Shared/Foundation/Text.h"

#include <QPainter>

#include <array>

namespace orlune::BrandIcon {

namespace {

constexpr std::array<const char *, 11> pixelRows{".....1.....", ".1...1...1.", "..1.....1..", "..1111111..",
                                                 ".1.......1.", "1....1....1", ".1.......1.", "..1111111..",
                                                 "..1.....1..", ".1...1...1.", ".....1....."};

void drawLayer(QPainter &painter, QPointF offset, const QColor &colour)
{
    // The image is drawn y-up, like the menu bar's: row 1 is the top, so its cell sits at y = 22 from the bottom.
    for (const QPoint &cell : glyphCells())
        painter.fillRect(QRectF(cell.x() * 2 + offset.x(), 26 - ((12 - cell.y()) * 2 + offset.y()) - 2, 2, 2), colour);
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
    QImage image(QSize(26, 26) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (color) {
        for (const QPointF offset : {QPointF(0.5, 0), QPointF(-0.5, 0), QPointF(0, 0.5), QPointF(0, -0.5),
                                     QPointF(0.5, 0.5), QPointF(0.5, -0.5), QPointF(-0.5, 0.5), QPointF(-0.5, -0.5)})
            drawLayer(painter, offset, *color);
    }
    drawLayer(painter, {0, 0}, Qt::white);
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
