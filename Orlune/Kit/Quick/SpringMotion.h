#pragma once

#include "Orlune/Kit/Motion/AppMotion.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace orlune {

/// A value that follows its target on one of the kit's springs, for QML: `SpringMotion { target: on ? 22 : 0 }`.
/// It ticks only while it moves, and under Reduce Motion it jumps.
class SpringMotion : public QObject {
    Q_OBJECT
    Q_PROPERTY(double target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(int preset READ preset WRITE setPreset NOTIFY presetChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    enum Preset { Feedback, Control, Navigation, Layout, Sheet };
    Q_ENUM(Preset)

    explicit SpringMotion(QObject *parent = nullptr);

    double target() const { return m_spring.target(); }
    void setTarget(double target);
    double value() const { return m_spring.value(); }
    int preset() const { return m_preset; }
    void setPreset(int preset);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    bool running() const { return m_timer.isActive(); }

    /// Jumps to the target, as a frame after a long pause does.
    Q_INVOKABLE void settle();

signals:
    void targetChanged();
    void valueChanged();
    void presetChanged();
    void reduceMotionChanged();
    void runningChanged();

private:
    void tick();

    int m_preset = Feedback;
    bool m_reduceMotion = false;
    bool m_initialised = false;
    Spring m_spring;
    QTimer m_timer;
    QElapsedTimer m_lastFrame;
};

} // namespace orlune
