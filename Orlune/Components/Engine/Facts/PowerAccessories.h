#pragma once

#include "Orlune/Components/Engine/Facts/LidAccessories.h"

#include <QObject>

namespace orlune {

class CapsLockLight;
class CleaningLockController;
class CloseSoundPlayer;

/// The power engine's Caps Lock light, cleaning lock and close sound, as the components switch them.
class PowerAccessories final : public LidAccessories {
public:
    PowerAccessories(CapsLockLight &capsLock, CleaningLockController &cleaningLock, CloseSoundPlayer &closeSound);
    ~PowerAccessories() override;
    PowerAccessories(const PowerAccessories &) = delete;
    PowerAccessories &operator=(const PowerAccessories &) = delete;

    void startCapsLockWatching() override;
    void stopCapsLockWatching() override;
    void installTypingFilter(bool active) override;
    bool beginCleaningLock(int seconds) override;
    QString cleaningLockFailureReason() const override;
    void endCleaningLock() override;
    bool cleaningLockActive() const override;
    void setCloseSoundEnabled(bool enabled) override;
    void prepareCloseSound() override;
    QCoro::Task<> waitForCloseSound(Seconds timeout) override;

private:
    CapsLockLight &m_capsLock;
    CleaningLockController &m_cleaningLock;
    CloseSoundPlayer &m_closeSound;
    QMetaObject::Connection m_unlocked;
};

} // namespace orlune
