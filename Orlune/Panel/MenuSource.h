#pragma once

#include "Orlune/Panel/StatusMenu.h"

#include <QObject>

namespace orlune {

/// What the menu needs of the component engine, which the application connects: the panel reads the engine only
/// through this, so it is built and tried without one.
class MenuSource : public QObject {
    Q_OBJECT
public:
    virtual bool isEnabled(const QString &componentID) const = 0;
    virtual QList<MenuAgent> agents() const = 0;
    /// Not const: a source may arrange to say when the light changes by itself.
    virtual AgentLight agentLight() = 0;
    virtual bool isKeepingAwake() const = 0;
    /// The Caps Lock light, which stands for the session while the Caps Lock component is on.
    virtual bool isCapsLockLit() const = 0;
    /// None while indefinite, or when nothing is held.
    virtual std::optional<int> keepAwakeMinutes() const = 0;
    /// None is indefinitely.
    virtual void startKeepAwake(std::optional<int> minutes) = 0;
    virtual void stopKeepAwake() = 0;
    /// The menu's lock, for a minute.
    virtual void beginCleaningLock() = 0;
    virtual void focusAgent(int pid) = 0;

signals:
    /// Something the menu shows has changed.
    void changed();
};

} // namespace orlune
