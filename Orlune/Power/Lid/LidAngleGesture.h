#pragma once

#include "Orlune/Power/Lid/LidAngleSensor.h"
#include "Orlune/Power/Policies/CloseGesturePolicy.h"

namespace orlune {

class CloseChime;
class PowerEngine;

/// What the hinge angle is used for: tilting the open lid down arms a one-close session and raising it again
/// voids that arm; the close chime starts as the lid passes 30 degrees; and each angle is followed by a lid poll.
/// The open or closed state itself always comes from the lid switch.
class LidAngleGesture : public QObject {
    Q_OBJECT
public:
    LidAngleGesture(PowerEngine &engine, platform::HingeSensor &sensor, CloseChime &chime, Clock &clock);

    void handleLidAngle(double angle, Uptime at);
    /// Stops the sensor and starts it again, as after a wake.
    void restartSensor();

    const CloseGesturePolicy &policy() const { return m_gesture; }

private:
    void followGesture(double angle, double previous, Uptime at);
    /// Whether the engaged gesture goes on; false resets it.
    bool gestureEngaged(double angle, double previous);
    void resetGesture();
    void stopSensor();

    PowerEngine &m_engine;
    CloseChime &m_chime;
    Clock &m_clock;
    LidAngleSensor m_sensor;
    CloseGesturePolicy m_gesture;
    bool m_armLogged = false;
    bool m_voidFollowingLogged = false;
    double m_lastAngle = 180;
    std::optional<Date> m_lastAngleLog;
};

} // namespace orlune
