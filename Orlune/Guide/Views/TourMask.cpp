#include "Orlune/Guide/Views/TourMask.h"

#include <QPainter>
#include <QPainterPath>

namespace orlune {

TourMask::TourMask(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &TourMask::changed, this, [this] { update(); });
}

QPainterPath TourMask::path(QRectF bounds, std::optional<QRectF> hole)
{
    QPainterPath outline;
    outline.setFillRule(Qt::OddEvenFill);
    outline.addRect(bounds);
    if (hole)
        outline.addRoundedRect(*hole, 8, 8);
    return outline;
}

void TourMask::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path(boundingRect(), m_hasHole ? std::optional(m_hole) : std::nullopt), m_color);
}

} // namespace orlune
