#include "Orlune/ComponentsUI/Morph/CardMorphClock.h"

#include <QQuickWindow>

#include <cmath>

namespace orlune {

std::optional<double> CardMorphFrameTimes::frame(double timestamp)
{
    const std::optional<double> previous = std::exchange(m_last, timestamp);
    if (!previous)
        return std::nullopt;
    const double dt = timestamp - *previous;
    if (!(dt > 0) || !std::isfinite(dt))
        return std::nullopt;
    return dt;
}

CardMorphClock::CardMorphClock(QQuickItem *parent) : QQuickItem(parent)
{
    m_monotonic.start();
}

void CardMorphClock::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged();
    if (running)
        start();
    else
        stop();
}

void CardMorphClock::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // Leaving a window always stops; entering one starts if a run is wanted.
    stop();
    if (value.window && m_running)
        start();
}

void CardMorphClock::start()
{
    QQuickWindow *const shown = window();
    if (m_link || !shown)
        return;
    m_times.reset();
    m_link = connect(shown, &QQuickWindow::afterAnimating, this, &CardMorphClock::frame);
    shown->update();
}

void CardMorphClock::stop()
{
    disconnect(std::exchange(m_link, {}));
    m_times.reset();
}

void CardMorphClock::frame()
{
    const std::optional<double> dt = m_times.frame(double(m_monotonic.nsecsElapsed()) / 1e9);
    if (dt)
        emit tick(*dt);
    // Keeps frames coming while a run is wanted, as a display link would.
    if (QQuickWindow *const shown = window(); shown && m_link)
        shown->update();
}

} // namespace orlune
