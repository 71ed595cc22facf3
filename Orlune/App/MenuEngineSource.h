#pragma once

#include "Orlune/Panel/MenuSource.h"

namespace orlune {

class UserDefaults;

/// What the menu reads of the components. Until the component engine runs in the application, the menu knows
/// which components are on from the saved enabled set, and the Keep Awake and cleaning-lock rows say in the log that
/// nothing can hold or lock yet.
class MenuEngineSource final : public MenuSource {
public:
    explicit MenuEngineSource(UserDefaults &defaults);

    bool isEnabled(const QString &componentID) const override;
    QList<MenuAgent> agents() const override { return {}; }
    AgentLight agentLight() const override { return AgentLight::none; }
    bool isKeepingAwake() const override { return false; }
    std::optional<int> keepAwakeMinutes() const override { return std::nullopt; }
    void startKeepAwake(std::optional<int> minutes) override;
    void stopKeepAwake() override;
    void beginCleaningLock() override;
    void focusAgent(int pid) override;

private:
    UserDefaults &m_defaults;
};

} // namespace orlune
