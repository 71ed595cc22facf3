#include "Orlune/Kit/Quick/AppIconItem.h"

#include "Orlune/Kit/Sprites/BrandIcon.h"

#include <QPainter>

namespace orlune {

AppIconItem::AppIconItem(QQuickItem *parent) : QQuickPaintedItem(parent) { }

void AppIconItem::paint(QPainter *painter)
{
    static const std::optional<QImage> icon = BrandIcon::appImage();
    if (!icon)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), *icon);
}

} // namespace orlune
