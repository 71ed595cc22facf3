#pragma once

#include "Orlune/Guide/Views/TourLayout.h"

#include <QPointer>
#include <QQuickItem>

namespace orlune {

class HighlightTourLayoutProbe;
class TourTargets;

/// Lays the tour out over the item it fills: finds the step's target among the registered ones, in its own
/// coordinates, and works out the spotlight and the coach's place, again whenever a target, the size or the
/// coach's height changes.
class TourGeometry : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QObject *targets READ targets WRITE setTargets NOTIFY inputsChanged)
    Q_PROPERTY(QObject *probe READ probe WRITE setProbe NOTIFY inputsChanged)
    Q_PROPERTY(QString targetName MEMBER m_targetName WRITE setTargetName NOTIFY inputsChanged)
    Q_PROPERTY(int step MEMBER m_step WRITE setStep NOTIFY inputsChanged)
    Q_PROPERTY(double coachHeight MEMBER m_coachHeight WRITE setCoachHeight NOTIFY inputsChanged)
    Q_PROPERTY(bool hasSpotlight READ hasSpotlight NOTIFY spotlightChanged)
    Q_PROPERTY(QRectF spotlight READ spotlight NOTIFY spotlightChanged)
    Q_PROPERTY(QRectF coach READ coach NOTIFY coachChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY compactChanged)
public:
    explicit TourGeometry(QQuickItem *parent = nullptr);

    QObject *targets() const;
    void setTargets(QObject *targets);
    QObject *probe() const;
    void setProbe(QObject *probe);
    void setTargetName(const QString &name);
    void setStep(int step);
    void setCoachHeight(double height);

    const TourLayout &layout() const { return m_layout; }
    bool hasSpotlight() const { return m_layout.spotlight.has_value(); }
    QRectF spotlight() const { return m_layout.spotlight.value_or(QRectF()); }
    QRectF coach() const { return m_layout.coach; }
    bool compact() const { return m_layout.compact; }

signals:
    void inputsChanged();
    void spotlightChanged();
    void coachChanged();
    void compactChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void relayout();

    QPointer<TourTargets> m_targets;
    QPointer<HighlightTourLayoutProbe> m_probe;
    QMetaObject::Connection m_targetsChanged;
    QMetaObject::Connection m_frames;
    QString m_targetName;
    int m_step = 0;
    double m_coachHeight = TourLayout::initialCoachHeight;
    TourLayout m_layout;
    bool m_reported = false;
    int m_lastStep = -1;
};

} // namespace orlune
