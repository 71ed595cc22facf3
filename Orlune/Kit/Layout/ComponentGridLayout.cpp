#include "Orlune/Kit/Layout/ComponentGridLayout.h"

#include <cmath>

namespace orlune {

ComponentGridLayout::Metrics ComponentGridLayout::metrics(double width, int count,
                                                          const std::function<double(int, double)> &heightAt) const
{
    Metrics m;
    m.width = std::isfinite(width) ? std::max(width, 0.0) : 720;
    m.columns = m.width >= 2 * spacing + 630 ? 3 : m.width >= spacing + 420 ? 2 : 1;
    m.columnWidth = std::max((m.width - (m.columns - 1) * spacing) / m.columns, 1.0);
    for (int i = 0; i < count; ++i) {
        const int row = i / m.columns;
        if (row == m.rowHeights.size())
            m.rowHeights.append(0);
        m.rowHeights[row] = std::max(m.rowHeights[row], heightAt(i, m.columnWidth));
    }
    for (int r = 0; r < m.rowHeights.size(); ++r)
        m.height += m.rowHeights[r] + (r > 0 ? spacing : 0);
    return m;
}

QList<QPointF> ComponentGridLayout::positions(const Metrics &m, int count) const
{
    QList<QPointF> result;
    double y = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i % m.columns == 0)
            y += m.rowHeights[i / m.columns - 1] + spacing;
        result.append({(m.columnWidth + spacing) * (i % m.columns), y});
    }
    return result;
}

} // namespace orlune
