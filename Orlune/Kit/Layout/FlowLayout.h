#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

namespace orlune {

/// Wraps pieces like running text on a shared baseline. A piece and the punctuation after it stay on one line,
/// and a separator never begins or ends a line.
struct FlowLayout {
    struct Metrics {
        QSizeF size;
        /// From the top; the height when the piece has no text baseline.
        double baseline = 0;
        bool separator = false;
        bool punctuation = false;
    };
    struct Line {
        QList<int> indices;
        double width = 0;
        double ascent = 0;
        double descent = 0;
    };

    double spacing = 0;
    double lineSpacing = 4;

    /// For an infinite width, everything stands on one line.
    QList<Line> lines(const QList<Metrics> &metrics, double width) const;
    QSizeF sizeThatFits(const QList<Metrics> &metrics, double proposedWidth) const;
    /// Top-left corners in the bounds' coordinates; dropped separators get none.
    QList<std::optional<QPointF>> place(const QList<Metrics> &metrics, double boundsWidth) const;
};

} // namespace orlune
