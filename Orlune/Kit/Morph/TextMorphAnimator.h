#pragma once

#include "Orlune/Kit/Morph/TextMorphLayout.h"
#include "Shared/Foundation/Time.h"

namespace orlune {

/// One glyph to draw at one instant; scaling is about its top-left corner.
struct TextMorphGlyphFrame {
    QString id;
    QString text;
    QPointF point;
    double scale = 1;
    double opacity = 1;
    bool operator==(const TextMorphGlyphFrame &) const = default;
};

struct TextMorphFlight {
    QString id;
    QString text;
    QPointF from, to;
    double scaleFrom = 1, scaleTo = 1;
    double opacityFrom = 1, opacityTo = 1;
    /// The part of the morph, as fractions of its duration, during which the opacity changes.
    double fadeStart = 0, fadeEnd = 1;
};

/// The glyphs of a one-line text while it morphs from one string to the next: no view, no clock of its own.
class TextMorphAnimator {
public:
    TextMorphAnimator(const QString &text, TextMorphFont font, Seconds duration);

    /// Printable ASCII and line feeds only: other characters would be cut inside a cluster.
    static bool canMorph(const QString &text);
    /// The easing of positions and scales at linear progress t.
    static double ease(double t);

    void update(const QString &text, Date now, bool reduceMotion);
    QList<TextMorphGlyphFrame> frame(Date now) const;
    void settle();

    bool animating() const { return m_animating; }
    double width() const { return m_width; }
    int generation() const { return m_generation; }
    Seconds duration() const { return m_duration; }
    const QList<TextMorphSegment> &settled() const { return m_settled; }
    const QList<TextMorphFlight> &flights() const { return m_flights; }
    const TextMorphFont &font() const { return m_font; }

private:
    /// From where each glyph stands now to its place in the next text; entering and leaving glyphs fade.
    QList<TextMorphFlight> flightsTo(const QList<TextMorphSegment> &next, const QHash<QString, QPointF> &origins,
                                     const QHash<QString, TextMorphGlyphFrame> &shown) const;
    double widthOf(const QList<TextMorphSegment> &segments) const;

    TextMorphFont m_font;
    Seconds m_duration;
    QList<TextMorphSegment> m_settled;
    QHash<QString, QPointF> m_origins;
    double m_width = 1;
    int m_generation = 0;
    bool m_animating = false;
    QList<TextMorphFlight> m_flights;
    Date m_startedAt{};
};

} // namespace orlune
