#include "Orlune/Guide/Views/TourGeometry.h"

#include "Orlune/Guide/TourTargets.h"
#include "Orlune/Guide/Views/HighlightTourLayoutProbe.h"

namespace orlune {

TourGeometry::TourGeometry(QQuickItem *parent) : QQuickItem(parent) { }

QObject *TourGeometry::targets() const
{
    return m_targets;
}

void TourGeometry::setTargets(QObject *targets)
{
    auto *registry = qobject_cast<TourTargets *>(targets);
    if (registry == m_targets)
        return;
    disconnect(m_targetsChanged);
    m_targets = registry;
    if (registry)
        m_targetsChanged = connect(registry, &TourTargets::changed, this, &TourGeometry::relayout);
    emit inputsChanged();
    relayout();
}

QObject *TourGeometry::probe() const
{
    return m_probe;
}

void TourGeometry::setProbe(QObject *probe)
{
    m_probe = qobject_cast<HighlightTourLayoutProbe *>(probe);
    emit inputsChanged();
}

void TourGeometry::setTargetName(const QString &name)
{
    if (std::exchange(m_targetName, name) == name)
        return;
    emit inputsChanged();
    relayout();
}

void TourGeometry::setStep(int step)
{
    if (std::exchange(m_step, step) == step)
        return;
    emit inputsChanged();
    relayout();
}

void TourGeometry::setCoachHeight(double height)
{
    if (std::exchange(m_coachHeight, height) == height)
        return;
    emit inputsChanged();
    relayout();
}

void TourGeometry::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void TourGeometry::componentComplete()
{
    QQuickItem::componentComplete();
    relayout();
}

void TourGeometry::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    disconnect(m_frames);
    // A target can also move by what its registry does not watch, such as a sheet sliding in by a transform: each
    // frame drawn looks again.
    if (value.window)
        m_frames = connect(value.window, &QQuickWindow::afterAnimating, this, &TourGeometry::relayout);
}

void TourGeometry::relayout()
{
    if (!isComponentComplete())
        return;
    const std::optional<QRectF> target =
        m_targets && !m_targetName.isEmpty() ? m_targets->frame(m_targetName, this) : std::nullopt;
    const TourLayout layout = TourLayout::place(size(), target, m_coachHeight);
    const bool sampleDue = !m_reported || layout.spotlight != m_layout.spotlight
        || layout.coach.height() != m_layout.coach.height() || m_step != m_lastStep;
    const TourLayout before = std::exchange(m_layout, layout);
    // Apart, since the coach's height, which places it, depends on whether it is compact.
    if (layout.spotlight != before.spotlight)
        emit spotlightChanged();
    if (layout.coach != before.coach)
        emit coachChanged();
    if (layout.compact != before.compact)
        emit compactChanged();
    if (sampleDue && m_probe && width() > 0 && height() > 0) {
        m_reported = true;
        m_lastStep = m_step;
        m_probe->report({HighlightTourStep::at(m_step), m_layout.spotlight, m_layout.coach, QRectF(QPointF(), size())});
    }
}

} // namespace orlune
