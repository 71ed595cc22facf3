#include "Orlune/Components/Engine/Facts/PowerAccessories.h"

#include "Orlune/Power/Keyboard/CapsLockLight.h"
#include "Orlune/Power/Keyboard/CleaningLockController.h"
#include "Orlune/Power/Lid/CloseSoundPlayer.h"

namespace orlune {

PowerAccessories::PowerAccessories(CapsLockLight &capsLock, CleaningLockController &cleaningLock,
                                   CloseSoundPlayer &closeSound)
    : m_capsLock(capsLock)
    , m_cleaningLock(cleaningLock)
    , m_closeSound(closeSound)
    , m_unlocked(QObject::connect(&cleaningLock, &CleaningLockController::unlocked, [this] {
        if (cleaningLockEnded)
            cleaningLockEnded();
    }))
{
}

PowerAccessories::~PowerAccessories()
{
    QObject::disconnect(m_unlocked);
}

void PowerAccessories::startCapsLockWatching()
{
    m_capsLock.startWatching();
}

void PowerAccessories::stopCapsLockWatching()
{
    m_capsLock.stopWatching();
}

void PowerAccessories::installTypingFilter(bool active)
{
    CapsLockLight::installTypingFilter(active);
}

bool PowerAccessories::beginCleaningLock(int seconds)
{
    return m_cleaningLock.begin(seconds);
}

QString PowerAccessories::cleaningLockFailureReason() const
{
    return m_cleaningLock.failureReason();
}

void PowerAccessories::endCleaningLock()
{
    m_cleaningLock.end();
}

bool PowerAccessories::cleaningLockActive() const
{
    return m_cleaningLock.isActive();
}

void PowerAccessories::setCloseSoundEnabled(bool enabled)
{
    m_closeSound.setEnabled(enabled);
}

void PowerAccessories::prepareCloseSound()
{
    m_closeSound.prepare();
}

QCoro::Task<> PowerAccessories::waitForCloseSound(Seconds timeout)
{
    co_await m_closeSound.waitForPlaybackCompletion(timeout);
}

} // namespace orlune
