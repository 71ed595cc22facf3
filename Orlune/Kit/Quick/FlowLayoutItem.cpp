#include "Orlune/Kit/Quick/FlowLayoutItem.h"

#include <cmath>
#include <limits>

namespace orlune {

FlowLayoutItem::FlowLayoutItem(QQuickItem *parent) : ChildLayoutItem(parent)
{
    connect(this, &FlowLayoutItem::layoutChanged, this, &QQuickItem::polish);
}

void FlowLayoutItem::setSpacing(double spacing)
{
    m_flow.spacing = spacing;
    emit layoutChanged();
}

void FlowLayoutItem::setLineSpacing(double lineSpacing)
{
    m_flow.lineSpacing = lineSpacing;
    emit layoutChanged();
}

QList<FlowLayout::Metrics> FlowLayoutItem::metrics() const
{
    QList<FlowLayout::Metrics> result;
    for (QQuickItem *child : childItems()) {
        const QSizeF size(child->implicitWidth(), child->implicitHeight());
        const double baseline = child->baselineOffset() > 0 ? child->baselineOffset() : size.height();
        result.append({size, baseline, child->property("inlineSeparator").toBool(),
                       child->property("inlinePunctuation").toBool()});
    }
    return result;
}

void FlowLayoutItem::updatePolish()
{
    const QList<FlowLayout::Metrics> all = metrics();
    const double available = widthValid() && width() > 0 ? width() : std::numeric_limits<double>::infinity();
    const auto points = m_flow.place(all, available);
    const QList<QQuickItem *> children = childItems();
    for (int i = 0; i < children.size(); ++i) {
        children[i]->setVisible(points[i].has_value());
        if (points[i]) {
            children[i]->setPosition(*points[i]);
            children[i]->setSize(all[i].size);
        }
    }
    const QSizeF size = m_flow.sizeThatFits(all, available);
    setImplicitSize(size.width(), size.height());
}

} // namespace orlune
