#include "Orlune/ComponentsUI/Morph/CardMorphGeometry.h"

#include <cmath>

namespace orlune {

namespace {

double window(double presentation, double start, double span)
{
    return CardMorphGeometry::clamp01((CardMorphGeometry::clamp01(presentation) - start) / span);
}

double lerp(double from, double to, double t)
{
    return from + (to - from) * t;
}

} // namespace

CardMorphGeometry::CardMorphGeometry(QRectF source, QRectF destination, CardMorphDirection direction)
    : source(source)
    , destination(destination)
    , timing(CardMorphTiming::of(direction))
    , direction(direction)
{
}

double CardMorphGeometry::clamp01(double value)
{
    if (std::isnan(value) || value <= 0)
        return 0;
    return value >= 1 ? 1 : value;
}

QRectF CardMorphGeometry::surfaceFrame(double p) const
{
    if (std::isnan(p) || p <= 0)
        return source;
    if (p >= 1)
        return destination;
    const QRectF a = source.normalized(), b = destination.normalized();
    return {lerp(a.x(), b.x(), p), lerp(a.y(), b.y(), p), lerp(a.width(), b.width(), p),
            lerp(a.height(), b.height(), p)};
}

double CardMorphGeometry::cornerRadius(double p) const
{
    using namespace CardMorphMetrics;
    return sourceCornerRadius + (settledCornerRadius - sourceCornerRadius) * clamp01(p);
}

double CardMorphGeometry::contentPresence(double p) const
{
    return window(p, 0.58, 0.38);
}

double CardMorphGeometry::navigationPresence(double p) const
{
    return window(p, 0.62, 0.38);
}

double CardMorphGeometry::backgroundPresence(double p) const
{
    return window(p, 0.5, 0.36);
}

double CardMorphGeometry::catalogDim(double p) const
{
    return clamp01((clamp01(p) - 0.02) * 2);
}

double CardMorphGeometry::trackProgress(CardMorphTrack track, Seconds elapsed) const
{
    const double seconds = elapsed.count(), length = duration().count();
    const double raw = length > 0 && std::isfinite(length) ? clamp01(seconds / length) : (seconds > 0 ? 1 : 0);
    switch (track) {
    case CardMorphTrack::surface:
        return raw;
    case CardMorphTrack::icon:
    case CardMorphTrack::title:
    case CardMorphTrack::description:
    case CardMorphTrack::toggle:
        return clamp01((raw - 0.05) / 0.85);
    case CardMorphTrack::paragraph:
        return clamp01((raw - 0.58) / 0.38);
    case CardMorphTrack::navigation:
        return clamp01((raw - 0.62) / 0.38);
    case CardMorphTrack::dim:
        return clamp01(raw / (direction == CardMorphDirection::closing ? 0.6 : 0.55));
    }
    return 0;
}

double CardMorphGeometry::opacity(CardMorphTrack track, Seconds elapsed) const
{
    if (track == CardMorphTrack::surface)
        return 1;
    const double progress = trackProgress(track, elapsed);
    return track == CardMorphTrack::dim && direction == CardMorphDirection::closing ? 1 - progress : progress;
}

} // namespace orlune
