#pragma once

#include "Shared/Foundation/Time.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace orlune {

/// The keyboard and sound parts of the power engine that components switch.
class LidAccessories {
public:
    virtual ~LidAccessories() = default;

    // Caps Lock as a switch
    virtual void startCapsLockWatching() = 0;
    virtual void stopCapsLockWatching() = 0;
    virtual void installTypingFilter(bool active) = 0;

    // The cleaning lock
    /// False with `cleaningLockFailureReason` when the input could not be locked.
    virtual bool beginCleaningLock(int seconds) = 0;
    virtual QString cleaningLockFailureReason() const = 0;
    virtual void endCleaningLock() = 0;
    virtual bool cleaningLockActive() const = 0;
    /// Called when a lock has ended by itself, or by `endCleaningLock`.
    std::function<void()> cleaningLockEnded;

    // The close sound
    virtual void setCloseSoundEnabled(bool enabled) = 0;
    virtual void prepareCloseSound() = 0;
    virtual QCoro::Task<> waitForCloseSound(Seconds timeout) = 0;
};

} // namespace orlune
