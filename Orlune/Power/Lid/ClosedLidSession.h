#pragma once

#include "Orlune/Power/Lid/SerializedBrightnessController.h"
#include "Shared/Foundation/Clock.h"
#include "Shared/Foundation/TaskScope.h"

#include <QObject>

#include <functional>

namespace orlune {

namespace platform {
class Machine;
} // namespace platform

class PowerEngine;
class UserDefaults;

/// What a closed lid means while armed: the built-in display goes dark, the screen locks, and the displays sleep
/// unless an agent still needs them. When the lid opens, or the session ends, the display comes back.
class ClosedLidSession : public QObject {
    Q_OBJECT
public:
    /// Whether an agent needs the screen now, or did within the grace.
    using DisplayNeed = std::function<bool(Date now, Seconds grace)>;

    /// `displayNeed` is the agent monitor's answer, asked at each close.
    ClosedLidSession(PowerEngine &engine, platform::Machine &machine, Clock &clock, const UserDefaults &defaults,
                     DisplayNeed displayNeed);

    /// The grace that "agentScreen.minutes" sets: 2 min unless it holds a whole number.
    static Seconds agentDisplayGrace(const UserDefaults &defaults);

    /// True when a lock was asked for now or less than 2 s ago. Never while quitting.
    bool lockScreenNow(const QString &reason);
    /// The display has the brightness it had before the lid closed, or was never darkened.
    bool isDisplayRestored() const { return m_brightness.isRestored(); }

private:
    void begin();
    bool sendLockScreenRequest(const QString &reason);
    void sleepDisplaysUnlessAgentsNeedThem();
    QCoro::Task<> sleepDisplays();

    PowerEngine &m_engine;
    platform::Machine &m_machine;
    Clock &m_clock;
    const UserDefaults &m_defaults;
    const DisplayNeed m_displayNeed;
    SerializedBrightnessController m_brightness;
    std::optional<Uptime> m_lastLockScreenRequest;
    Timer m_restoreRetry;
    TaskScope m_tasks;
};

} // namespace orlune
