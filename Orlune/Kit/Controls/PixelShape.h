#pragma once

#include <QPolygonF>
#include <QRectF>

namespace orlune {

/// The kit's rectangle with its four corners cut at 45 degrees.
struct PixelShape {
    double cut = 3;
    double insetAmount = 0;

    PixelShape inset(double amount) const { return {cut, insetAmount + amount}; }
    /// The cut never exceeds a third of the shorter side; y grows downward.
    QPolygonF outline(const QRectF &rect) const;
};

/// Where a released drag leaves the switch: on when the knob ends at or past half its travel.
namespace SwitchDragPolicy {
bool desiredState(bool isOn, double translation, double travel);
/// The knob's offset from its off position, clamped to the track.
double knobOffset(bool isOn, double dragTranslation, double travel);
} // namespace SwitchDragPolicy

/// The fade strengths at a scroll position: none at an edge, full 24 points away from it.
struct ScrollEdgeState {
    ScrollEdgeState() = default;
    ScrollEdgeState(double offset, double contentHeight, double viewportHeight);

    double top = 0;
    double bottom = 0;
    bool operator==(const ScrollEdgeState &) const = default;
};

} // namespace orlune
