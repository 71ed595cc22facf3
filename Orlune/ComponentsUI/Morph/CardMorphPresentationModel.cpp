#include "Orlune/ComponentsUI/Morph/CardMorphPresentationModel.h"

namespace orlune {

bool CardMorphPresentationModel::isUsable(const QRectF &frame)
{
    return frame.width() > 8 && frame.height() > 1;
}

std::optional<QString> CardMorphPresentationModel::componentID() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->componentID;
}

bool CardMorphPresentationModel::beginOpen(const QString &componentID, QRectF source, QRectF destination,
                                           const QString &query, bool onOnly)
{
    if (!isUsable(source) || !isUsable(destination))
        return false;
    if (m_session && m_session->componentID != componentID)
        return false;
    if (m_phase == Phase::opening)
        return true;
    if (m_phase == Phase::closing && m_session) {
        Session turned = *m_session;
        turned.source = source;
        setSession(turned);
        // A close that came to rest but was not committed yet is a close no more.
        m_awaitingCloseCommit = false;
        m_motion.open();
        setPhase(Phase::opening);
        settleIfResting();
        return true;
    }
    if (m_phase == Phase::detail && m_session)
        return true;
    setSession(Session{QUuid::createUuid(), componentID, source, destination, query, onOnly});
    setProgress(0);
    m_motion = {};
    m_motion.open();
    setPhase(Phase::opening);
    return true;
}

bool CardMorphPresentationModel::beginClose(std::optional<QRectF> measuredSource)
{
    if (!m_session || m_phase == Phase::catalog)
        return false;
    if (m_phase == Phase::closing)
        return true;
    if (m_phase == Phase::detail && measuredSource && isUsable(*measuredSource)) {
        Session remeasured = *m_session;
        remeasured.source = *measuredSource;
        setSession(remeasured);
    }
    m_motion.close();
    setPhase(Phase::closing);
    settleIfResting();
    return true;
}

void CardMorphPresentationModel::rebaseDestination(QRectF destination)
{
    if (!isUsable(destination) || !m_session)
        return;
    Session rebased = *m_session;
    rebased.destination = destination;
    setSession(rebased);
}

void CardMorphPresentationModel::showSettled(const QString &componentID, QRectF destination, const QString &query,
                                             bool onOnly)
{
    setSession(Session{QUuid::createUuid(), componentID, QRectF(), destination, query, onOnly});
    m_motion = {};
    m_motion.open();
    m_motion.settle();
    setProgress(1);
    setPhase(Phase::detail);
}

void CardMorphPresentationModel::advance(double dt)
{
    if (!isActive())
        return;
    const std::optional<CardMorphEndpoint> rest = m_motion.advance(dt);
    setProgress(m_motion.progress);
    if (rest)
        reportRest(*rest);
}

void CardMorphPresentationModel::settle()
{
    if (!isActive())
        return;
    const double target = m_motion.target;
    m_motion.settle();
    setProgress(m_motion.progress);
    reportRest(target >= 0.5 ? CardMorphEndpoint::opened : CardMorphEndpoint::closed);
}

void CardMorphPresentationModel::commitClosed()
{
    if (!m_awaitingCloseCommit)
        return;
    m_awaitingCloseCommit = false;
    setPhase(Phase::catalog);
    setSession(std::nullopt);
}

void CardMorphPresentationModel::returnToCatalog()
{
    m_awaitingCloseCommit = false;
    m_motion = {};
    setProgress(0);
    setPhase(Phase::catalog);
    setSession(std::nullopt);
}

void CardMorphPresentationModel::settleIfResting()
{
    if (!m_motion.isAnimating())
        settle();
}

void CardMorphPresentationModel::reportRest(CardMorphEndpoint endpoint)
{
    if (!m_session)
        return;
    if (endpoint == CardMorphEndpoint::opened)
        setPhase(Phase::detail);
    else
        m_awaitingCloseCommit = true;
    m_settledEvent =
        SettledEvent{++m_eventSerial,        endpoint, m_session->componentID, m_session->id, m_session->returnQuery,
                     m_session->returnOnOnly};
    emit settledEventChanged();
}

void CardMorphPresentationModel::setPhase(Phase phase)
{
    if (std::exchange(m_phase, phase) != phase)
        emit phaseChanged();
    noteAnimating();
}

void CardMorphPresentationModel::setProgress(double progress)
{
    if (std::exchange(m_progress, progress) != progress)
        emit progressChanged();
    noteAnimating();
}

void CardMorphPresentationModel::noteAnimating()
{
    // The clock runs exactly while this is true, so every change of it is told.
    const bool animating = isAnimating();
    if (std::exchange(m_wasAnimating, animating) != animating)
        emit animatingChanged();
}

void CardMorphPresentationModel::setSession(std::optional<Session> session)
{
    if (m_session == session)
        return;
    m_session = std::move(session);
    emit sessionChanged();
}

} // namespace orlune
