#include "Orlune/Kit/Morph/TextMorphAnimator.h"

#include <QSet>

#include <cmath>

namespace orlune {

namespace {

double cubic(double a, double b, double s)
{
    // A Bézier coordinate with end points 0 and 1 and control values a and b.
    const double r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
}

std::optional<QString> nearestSurvivor(const QString &id, const QList<TextMorphSegment> &segments,
                                       const QSet<QString> &survivors)
{
    const qsizetype at =
        std::find_if(segments.begin(), segments.end(), [&](auto &s) { return s.id == id; }) - segments.begin();
    if (at == segments.size())
        return std::nullopt;
    for (qsizetype distance = 1; distance < segments.size(); ++distance) {
        for (qsizetype index : {at - distance, at + distance})
            if (index >= 0 && index < segments.size() && survivors.contains(segments[index].id))
                return segments[index].id;
    }
    return std::nullopt;
}

} // namespace

TextMorphAnimator::TextMorphAnimator(const QString &text, TextMorphFont font, Seconds duration)
    : m_font(std::move(font))
    , m_duration(duration)
    , m_settled(TextMorphDiff::segments(text))
    , m_origins(TextMorphLayout::origins(m_settled, m_font))
    , m_width(widthOf(m_settled))
{
}

bool TextMorphAnimator::canMorph(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'\n' || (c >= u' ' && c <= u'~'); });
}

double TextMorphAnimator::ease(double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        (cubic(0.19, 0.22, s) < t ? lo : hi) = s;
    }
    return cubic(1, 1, s);
}

double TextMorphAnimator::widthOf(const QList<TextMorphSegment> &segments) const
{
    return std::max(TextMorphLayout::width(segments, m_font), 1.0);
}

QList<TextMorphGlyphFrame> TextMorphAnimator::frame(Date now) const
{
    QList<TextMorphGlyphFrame> frames;
    if (!m_animating || m_flights.isEmpty()) {
        for (const TextMorphSegment &segment : m_settled)
            if (m_origins.contains(segment.id))
                frames.append({segment.id, segment.text, m_origins[segment.id], 1, 1});
        return frames;
    }
    double t = m_duration.count() > 0 ? (now - m_startedAt) / m_duration : 1;
    t = std::isnan(t) || t < 0 ? 0 : std::min(t, 1.0);
    const double e = ease(t);
    for (const TextMorphFlight &flight : m_flights) {
        const double h = flight.fadeStart < flight.fadeEnd
            ? std::clamp((t - flight.fadeStart) / (flight.fadeEnd - flight.fadeStart), 0.0, 1.0)
            : 1.0;
        const double opacity = flight.opacityFrom + (flight.opacityTo - flight.opacityFrom) * h;
        if (opacity <= 0.002)
            continue;
        frames.append({flight.id, flight.text, flight.from + e * (flight.to - flight.from),
                       flight.scaleFrom + e * (flight.scaleTo - flight.scaleFrom), opacity});
    }
    return frames;
}

void TextMorphAnimator::update(const QString &text, Date now, bool reduceMotion)
{
    QHash<QString, TextMorphGlyphFrame> shown;
    for (const TextMorphGlyphFrame &glyph : frame(now))
        shown.insert(glyph.id, glyph);
    const int generation = m_generation + 1;
    const QList<TextMorphSegment> next = TextMorphDiff::segments(m_settled, text, generation);
    const QHash<QString, QPointF> origins = TextMorphLayout::origins(next, m_font);
    QString oldText;
    for (const TextMorphSegment &segment : m_settled)
        oldText += segment.text;

    if (reduceMotion || !canMorph(text) || !canMorph(oldText)) {
        m_settled = next;
        m_origins = origins;
        m_flights.clear();
        m_animating = false;
        m_generation = generation;
        m_width = widthOf(next);
        return;
    }

    const QList<TextMorphFlight> flights = flightsTo(next, origins, shown);
    m_width = std::max({TextMorphLayout::width(m_settled, m_font), TextMorphLayout::width(next, m_font), 1.0});
    m_settled = next;
    m_origins = origins;
    m_generation = generation;
    m_startedAt = now;
    m_animating = true;
    m_flights = flights;
}

void TextMorphAnimator::settle()
{
    m_animating = false;
    m_flights.clear();
    m_width = widthOf(m_settled);
}

QList<TextMorphFlight> TextMorphAnimator::flightsTo(const QList<TextMorphSegment> &next,
                                                    const QHash<QString, QPointF> &origins,
                                                    const QHash<QString, TextMorphGlyphFrame> &shown) const
{
    QSet<QString> oldIds, newIds, survivors;
    for (const TextMorphSegment &segment : m_settled)
        oldIds.insert(segment.id);
    for (const TextMorphSegment &segment : next)
        newIds.insert(segment.id);
    survivors = oldIds & newIds;

    // Where a neighbour currently stands against its new place: entering and leaving glyphs move with it.
    const auto neighbourOffset = [&](const QString &id, const QList<TextMorphSegment> &in) -> std::optional<QPointF> {
        const auto s = nearestSurvivor(id, in, survivors);
        if (!s || !shown.contains(*s) || !origins.contains(*s))
            return std::nullopt;
        return shown[*s].point - origins[*s];
    };

    QList<TextMorphFlight> flights;
    for (const TextMorphSegment &segment : next) {
        const QPointF to = origins[segment.id];
        if (shown.contains(segment.id)) {
            const TextMorphGlyphFrame &was = shown[segment.id];
            flights.append({segment.id, segment.text, was.point, to, was.scale, 1, was.opacity, 1, 0, 1});
        } else {
            const QPointF from = to + neighbourOffset(segment.id, next).value_or(QPointF());
            flights.append({segment.id, segment.text, from, to, 0.95, 1, 0, 1, 0.25, 0.75});
        }
    }
    for (const TextMorphSegment &segment : m_settled) {
        if (newIds.contains(segment.id))
            continue;
        const auto was = shown.constFind(segment.id);
        const QPointF from = was != shown.cend() ? was->point : m_origins.value(segment.id);
        const double scale = was != shown.cend() ? was->scale : 1;
        const double opacity = was != shown.cend() ? was->opacity : 1;
        const QPointF to = from + neighbourOffset(segment.id, m_settled).value_or(QPointF());
        flights.append({segment.id, segment.text, from, to, scale, scale * 0.95, opacity, 0, 0, 0.25});
    }
    return flights;
}

} // namespace orlune
