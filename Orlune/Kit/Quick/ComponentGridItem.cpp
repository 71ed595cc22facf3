#include "Orlune/Kit/Quick/ComponentGridItem.h"

#include <limits>

namespace orlune {

ComponentGridItem::ComponentGridItem(QQuickItem *parent) : ChildLayoutItem(parent) { }

void ComponentGridItem::setSpacing(double spacing)
{
    m_grid.spacing = spacing;
    emit spacingChanged();
    polish();
}

void ComponentGridItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange)
        connect(value.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
    ChildLayoutItem::itemChange(change, value);
}

void ComponentGridItem::updatePolish()
{
    // A hidden card takes no cell, nor does the repeater that makes cards.
    QList<QQuickItem *> cards = childItems();
    cards.removeIf([](const QQuickItem *child) { return !child->isVisible() || child->inherits("QQuickRepeater"); });
    const double offered = widthValid() ? width() : std::numeric_limits<double>::infinity();
    // A card's height is asked at the column's width, as its text wraps there.
    const auto metrics = m_grid.metrics(offered, int(cards.size()), [&](int i, double columnWidth) {
        cards[i]->setWidth(columnWidth);
        return cards[i]->implicitHeight();
    });
    const QList<QPointF> positions = m_grid.positions(metrics, int(cards.size()));
    for (int i = 0; i < cards.size(); ++i) {
        cards[i]->setPosition(positions[i]);
        cards[i]->setSize({metrics.columnWidth, metrics.rowHeights[i / metrics.columns]});
    }
    setImplicitSize(metrics.width, metrics.height);
}

} // namespace orlune
