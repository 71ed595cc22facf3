#pragma once

#include "Orlune/Power/Lid/LidAngleSensorHealth.h"
#include "Platform/Lid/HingeSensor.h"
#include "Shared/Foundation/Clock.h"
#include "Shared/Foundation/TaskScope.h"

namespace orlune {

/// The hinge sensor's connection and health: a sensor that falls silent for 2 s is marked stale and started again,
/// at most every 10 s. Where the machine can have no sensor at all, it says so once and never searches again.
class LidAngleSensor : public QObject {
    Q_OBJECT
public:
    LidAngleSensor(platform::HingeSensor &sensor, Clock &clock);

    /// The angle in whole degrees of a report, or nothing for one that is not a hinge angle.
    static std::optional<double> angle(const platform::HingeSensor::Report &report);

    bool isConnected() const { return m_connected; }
    void start();
    void stop();
    /// Before each lid poll: notes a silent sensor and starts it again when due.
    void checkHealth();
    /// A valid angle arrived; true the first time since the sensor was started or went stale.
    bool recordSample(Uptime at);

signals:
    /// A valid report, queued to the main thread, with the moment it arrived.
    void angleReported(double degrees, orlune::Uptime at);

private:
    platform::HingeSensor &m_sensor;
    Clock &m_clock;
    bool m_connected = false;
    bool m_active = false;
    bool m_toldUnavailable = false;
    LidAngleSensorHealth m_health;
    TaskScope m_tasks;
};

} // namespace orlune
