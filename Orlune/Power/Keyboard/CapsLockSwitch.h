#pragma once

#include <QObject>

namespace orlune {

class CapsLockLight;
class PowerEngine;
class UserDefaults;

/// With the "capsLock" component on, Caps Lock arms and disarms, and its light goes out with the session it lit.
class CapsLockSwitch : public QObject {
    Q_OBJECT
public:
    CapsLockSwitch(PowerEngine &engine, CapsLockLight &light, const UserDefaults &defaults);

    /// The user turned Caps Lock on or off.
    void lockChanged(bool lit);

private:
    void sessionEnded(bool wasArmed, bool closedSessionWasRunning, const QString &reason);
    bool componentEnabled() const;

    PowerEngine &m_engine;
    CapsLockLight &m_light;
    const UserDefaults &m_defaults;
};

} // namespace orlune
