#pragma once

#include "Orlune/ComponentsUI/Morph/CardMorphTiming.h"

#include <QRectF>

namespace orlune {

namespace CardMorphMetrics {
inline constexpr double settledCornerRadius = 14;
inline constexpr double sourceCornerRadius = 14;
inline constexpr double headerHeight = 112;
inline constexpr double contentInset = 28;
} // namespace CardMorphMetrics

/// The parts of a timed morph that follow schedules of their own.
enum class CardMorphTrack { surface, icon, title, description, toggle, paragraph, navigation, dim };

/// Where the morphing surface is, and how present the detail page's parts and the catalogue's dimming are, at a
/// progress from 0 (the card) to 1 (the detail header). Every answer is a pure function of its arguments.
struct CardMorphGeometry {
    CardMorphGeometry(QRectF source, QRectF destination, CardMorphDirection direction);

    QRectF source;
    QRectF destination;
    CardMorphTiming timing;
    CardMorphDirection direction;

    Seconds duration() const { return timing.duration; }

    /// NaN and anything up to 0 give 0, anything from 1 gives 1.
    static double clamp01(double value);

    QRectF surfaceFrame(double presentation) const;
    double cornerRadius(double presentation) const;
    double contentPresence(double presentation) const;
    double navigationPresence(double presentation) const;
    double backgroundPresence(double presentation) const;
    double catalogDim(double presentation) const;

    double trackProgress(CardMorphTrack track, Seconds elapsed) const;
    double opacity(CardMorphTrack track, Seconds elapsed) const;
};

} // namespace orlune
