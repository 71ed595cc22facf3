#pragma once

#include "Orlune/Components/Custom/ComponentEnvironment.h"
#include "Shared/Foundation/Handle.h"

#include <functional>

#include <optional>

namespace orlune {

/// What the custom-component runtime reads of the Mac and asks of the power engine and the notifications.
class ComponentRuntimeHost {
public:
    virtual ~ComponentRuntimeHost() = default;

    /// A tick begins: the running applications, slow to list, are looked at once here for all of its samples, so that
    /// every rule of the tick judges the ones running as it starts.
    virtual void beginTick() = 0;
    virtual ComponentEnvironment sample() = 0;
    virtual Date now() const = 0;

    virtual bool isArmed() const = 0;
    virtual std::optional<Date> armedAt() const = 0;
    virtual std::optional<Date> closedSince() const = 0;
    /// Armed, and the owner holds a claim that counts.
    virtual bool isAutomaticOwner(const QString &owner) const = 0;

    /// The engine may refuse; the runtime simply asks again on its next tick.
    virtual void requestAutomaticArm(const QString &owner, const QString &source) = 0;
    virtual void releaseAutomaticArm(const QString &owner, const QString &reason) = 0;
    virtual void disarm(const QString &reason) = 0;
    /// What to tell the user when a session has just been armed for them.
    virtual QString armedNotice() const = 0;
    /// With sound.
    virtual void notify(const QString &title, const QString &body) = 0;

    /// Calls back each time the Mac has woken from sleep, until the handle goes.
    virtual Handle observeWake(std::function<void()> didWake) = 0;
};

} // namespace orlune
