#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QQuickItem>

#include <optional>

namespace orlune {

/// Turns frame timestamps into intervals: the first frame after a start only primes, so an interval never spans
/// a pause, and a repeated, backward or non-finite timestamp gives none.
class CardMorphFrameTimes {
public:
    std::optional<double> frame(double timestamp);
    void reset() { m_last.reset(); }

private:
    std::optional<double> m_last;
};

/// An invisible item that reports the seconds between its window's frames while it is told to run, and asks the
/// window for the next frame as long as it does. Out of a window it reports nothing and starts again on entering
/// one.
class CardMorphClock : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
public:
    explicit CardMorphClock(QQuickItem *parent = nullptr);

    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    /// Whether frames are being watched now.
    bool isTicking() const { return bool(m_link); }

signals:
    void runningChanged();
    void tick(double seconds);

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void start();
    void stop();
    void frame();

    bool m_running = false;
    QMetaObject::Connection m_link;
    CardMorphFrameTimes m_times;
    QElapsedTimer m_monotonic;
};

} // namespace orlune
