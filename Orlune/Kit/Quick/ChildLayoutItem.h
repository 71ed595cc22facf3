#pragma once

#include <QQuickItem>

namespace orlune {

/// An item that places its children itself: it lays them out again whenever one comes, goes or changes its
/// natural size, and when its own width changes.
class ChildLayoutItem : public QQuickItem {
    Q_OBJECT
public:
    using QQuickItem::QQuickItem;

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
};

} // namespace orlune
