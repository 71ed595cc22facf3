#pragma once

#include "Orlune/Panel/MenuSource.h"
#include "Shared/Foundation/Clock.h"

namespace orlune {

class AgentMonitor;
class CapsLockLight;
class ComponentEngine;
class UserDefaults;

/// What the menu reads of the component engine and the agent monitor, and the holds it starts through them.
class MenuEngineSource final : public MenuSource {
public:
    MenuEngineSource(ComponentEngine &engine, AgentMonitor &agents, const CapsLockLight &capsLock,
                     UserDefaults &defaults, Clock &clock);

    bool isEnabled(const QString &componentID) const override;
    QList<MenuAgent> agents() const override;
    AgentLight agentLight() override;
    bool isKeepingAwake() const override;
    bool isCapsLockLit() const override;
    std::optional<int> keepAwakeMinutes() const override;
    void startKeepAwake(std::optional<int> minutes) override;
    void stopKeepAwake() override;
    void beginCleaningLock() override;
    void focusAgent(int pid) override;

private:
    ComponentEngine &m_engine;
    AgentMonitor &m_agents;
    const CapsLockLight &m_capsLock;
    UserDefaults &m_defaults;
    Clock &m_clock;
    /// Puts "done" out when its minutes are over, with nothing else happening then.
    Timer m_doneEnds;
};

} // namespace orlune
