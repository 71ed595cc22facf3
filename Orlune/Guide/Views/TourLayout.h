#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace orlune {

/// Where the tour puts its spotlight and its coach over the settings: a plain value, worked out afresh from the
/// target's frame on every pass, so that it follows scrolling and resizing without any bookkeeping.
struct TourLayout {
    /// The hole in the scrim; none when the target is unknown, off screen or only a sliver of it shows.
    std::optional<QRectF> spotlight;
    /// The coach card: its origin and width, with the height it measured.
    QRectF coach;
    /// Short windows get the compact coach.
    bool compact = false;

    /// The coach's height until it has measured itself.
    static constexpr double initialCoachHeight = 220;

    /// `target` is the registered frame of the step's control in the overlay's own coordinates.
    static TourLayout place(QSizeF overlay, std::optional<QRectF> target, double coachHeight);

    bool operator==(const TourLayout &) const = default;
};

} // namespace orlune
