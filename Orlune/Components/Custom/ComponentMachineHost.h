#pragma once

#include "Orlune/Components/Custom/ComponentRuntimeHost.h"
#include "Orlune/Components/Engine/ComponentContext.h"
#include "Platform/Session/Applications.h"
#include "Shared/Foundation/Clock.h"

namespace orlune {

namespace platform {
class Machine;
} // namespace platform

class PowerEngine;

/// The runtime's view of the real Mac: the power engine's state and owners, the running applications, the wake
/// notice, and the notifications through the application's one door to them.
class ComponentMachineHost final : public ComponentRuntimeHost {
public:
    ComponentMachineHost(PowerEngine &power, platform::Machine &machine, Clock &clock, ComponentContext::Notify notify);
    ~ComponentMachineHost() override;

    void beginTick() override;
    ComponentEnvironment sample() override;
    Date now() const override { return m_clock.now(); }
    bool isArmed() const override;
    std::optional<Date> armedAt() const override;
    std::optional<Date> closedSince() const override;
    bool isAutomaticOwner(const QString &owner) const override;
    void requestAutomaticArm(const QString &owner, const QString &source) override;
    void releaseAutomaticArm(const QString &owner, const QString &reason) override;
    void disarm(const QString &reason) override;
    QString armedNotice() const override;
    void notify(const QString &title, const QString &body) override;
    Handle observeWake(std::function<void()> didWake) override;

private:
    PowerEngine &m_power;
    platform::Machine &m_machine;
    Clock &m_clock;
    QSet<QString> m_runningBundleIDs;
    ComponentContext::Notify m_notify;
};

} // namespace orlune
