#pragma once

#include <QQuickPaintedItem>

namespace orlune {

/// The application's icon, or an empty square where there is none.
class AppIconItem : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit AppIconItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};

} // namespace orlune
