#include "Orlune/Kit/Layout/FlowLayout.h"

#include <cmath>
#include <limits>

namespace orlune {

QList<FlowLayout::Line> FlowLayout::lines(const QList<Metrics> &metrics, double width) const
{
    QList<Line> finished;
    Line line;
    QList<int> pending;
    const auto append = [&](int i) {
        if (!line.indices.isEmpty())
            line.width += spacing;
        line.indices.append(i);
        line.width += metrics[i].size.width();
        line.ascent = std::max(line.ascent, metrics[i].baseline);
        line.descent = std::max(line.descent, metrics[i].size.height() - metrics[i].baseline);
    };
    for (int i = 0; i < metrics.size();) {
        if (metrics[i].separator) {
            pending.append(i++);
            continue;
        }
        QList<int> group{i++};
        while (i < metrics.size() && metrics[i].punctuation)
            group.append(i++);
        QList<int> candidates;
        if (!line.indices.isEmpty()) {
            candidates = pending + group;
            double needed = line.width;
            for (int c : candidates)
                needed += metrics[c].size.width() + spacing;
            if (needed > width) {
                finished.append(std::exchange(line, {}));
                candidates = group;
            }
        } else {
            candidates = group;
        }
        for (int c : candidates)
            append(c);
        pending.clear();
    }
    if (!line.indices.isEmpty())
        finished.append(line);
    return finished;
}

QSizeF FlowLayout::sizeThatFits(const QList<Metrics> &metrics, double proposedWidth) const
{
    const double w = std::isnan(proposedWidth) ? std::numeric_limits<double>::infinity() : proposedWidth;
    const QList<Line> all = lines(metrics, w);
    double widest = 0, height = 0;
    for (int i = 0; i < all.size(); ++i) {
        widest = std::max(widest, all[i].width);
        height += all[i].ascent + all[i].descent + (i > 0 ? lineSpacing : 0);
    }
    return {std::min(widest, w), height};
}

QList<std::optional<QPointF>> FlowLayout::place(const QList<Metrics> &metrics, double boundsWidth) const
{
    QList<std::optional<QPointF>> points(metrics.size());
    double y = 0;
    for (const Line &line : lines(metrics, boundsWidth)) {
        double x = 0;
        for (int i : line.indices) {
            points[i] = QPointF(x, y + line.ascent - metrics[i].baseline);
            x += metrics[i].size.width() + spacing;
        }
        y += line.ascent + line.descent + lineSpacing;
    }
    return points;
}

} // namespace orlune
