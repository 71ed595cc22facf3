#pragma once

#include <QQuickPaintedItem>

namespace orlune {

/// The tour's scrim: its whole rectangle filled, with a rounded hole over the spotlight when there is one.
class TourMask : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QRectF hole MEMBER m_hole NOTIFY changed)
    Q_PROPERTY(bool hasHole MEMBER m_hasHole NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
public:
    explicit TourMask(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    /// The outline that is filled, even-odd, so that the hole stays clear.
    static QPainterPath path(QRectF bounds, std::optional<QRectF> hole);

signals:
    void changed();

private:
    QRectF m_hole;
    bool m_hasHole = false;
    QColor m_color = Qt::black;
};

} // namespace orlune
