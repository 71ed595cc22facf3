#include "Orlune/Kit/Controls/PixelShape.h"

#include <algorithm>
#include <cmath>

namespace orlune {

QPolygonF PixelShape::outline(const QRectF &rect) const
{
    const QRectF r = rect.adjusted(insetAmount, insetAmount, -insetAmount, -insetAmount);
    const double c = std::max(std::min(cut, std::min(r.width(), r.height()) / 3), 0.0);
    return QPolygonF({{r.left() + c, r.top()},
                      {r.right() - c, r.top()},
                      {r.right(), r.top() + c},
                      {r.right(), r.bottom() - c},
                      {r.right() - c, r.bottom()},
                      {r.left() + c, r.bottom()},
                      {r.left(), r.bottom() - c},
                      {r.left(), r.top() + c}});
}

bool SwitchDragPolicy::desiredState(bool isOn, double translation, double travel)
{
    if (!std::isfinite(translation) || !std::isfinite(travel) || travel <= 0)
        return isOn;
    return knobOffset(isOn, translation, travel) >= travel * 0.5;
}

double SwitchDragPolicy::knobOffset(bool isOn, double dragTranslation, double travel)
{
    const double x = (isOn ? travel : 0) + (std::isfinite(dragTranslation) ? dragTranslation : 0);
    return std::clamp(x, 0.0, std::max(travel, 0.0));
}

ScrollEdgeState::ScrollEdgeState(double offset, double contentHeight, double viewportHeight)
{
    if (!std::isfinite(offset) || !std::isfinite(contentHeight) || !std::isfinite(viewportHeight))
        return;
    const double range = contentHeight - viewportHeight;
    if (range <= 0.5)
        return;
    const double o = std::clamp(offset, 0.0, range);
    top = std::min(o / 24, 1.0);
    bottom = std::min((range - o) / 24, 1.0);
}

} // namespace orlune
