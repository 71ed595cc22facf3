#include "Orlune/Guide/Views/TourLayout.h"

#include <algorithm>

namespace orlune {

namespace {

constexpr double viewportInset = 8;
constexpr double smallestVisible = 8;
constexpr double spotlightGrowth = 5;

std::optional<QRectF> spotlightFor(QSizeF overlay, std::optional<QRectF> target)
{
    if (!target)
        return std::nullopt;
    const QRectF viewport =
        QRectF(QPointF(), overlay).adjusted(viewportInset, viewportInset, -viewportInset, -viewportInset);
    const QRectF shown = target->intersected(viewport);
    if (shown.width() <= smallestVisible || shown.height() <= smallestVisible)
        return std::nullopt;
    return shown.adjusted(-spotlightGrowth, -spotlightGrowth, spotlightGrowth, spotlightGrowth);
}

/// The coach's corner beside the spotlight: right, left, below, above, and at the bottom when nothing else fits.
QPointF coachOrigin(QSizeF overlay, const std::optional<QRectF> &spotlight, double width, double height)
{
    const double w = overlay.width();
    const double h = overlay.height();
    if (!spotlight)
        return {std::max((w - width) / 2, 16.0), std::max((h - height) / 2, 12.0)};
    const QRectF &s = *spotlight;
    const double besideY = std::min(std::max(h - height - 12, 12.0), std::max(s.top(), 12.0));
    if (w >= width + s.right() + 28)
        return {s.right() + 12, besideY};
    if (s.left() - width - 12 >= 16)
        return {s.left() - width - 12, besideY};
    const double x = std::min(std::max(w - width - 16, 16.0), std::max(s.center().x() - width / 2, 16.0));
    if (h >= height + s.bottom() + 26)
        return {x, s.bottom() + 12};
    if (s.top() - height - 12 >= 12)
        return {x, s.top() - height - 12};
    return {x, std::max(h - height - 12, 12.0)};
}

} // namespace

TourLayout TourLayout::place(QSizeF overlay, std::optional<QRectF> target, double coachHeight)
{
    TourLayout layout;
    layout.spotlight = spotlightFor(overlay, target);
    const double width = std::clamp(overlay.width() - 32, 260.0, 380.0);
    // The coach scrolls its own text, so it is never placed as taller than the window leaves room for.
    const double room = overlay.height() - 24;
    const double placedHeight = std::min(coachHeight, room >= 180 ? room : 180.0);
    layout.coach = QRectF(coachOrigin(overlay, layout.spotlight, width, placedHeight), QSizeF(width, coachHeight));
    layout.compact = overlay.height() < 560;
    return layout;
}

} // namespace orlune
