#include "Orlune/Protected/PasswordAfterCloseController.h"

#include "Orlune/Protected/ProtectedComponents.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Lid/ScreenLock.h"
#include "Shared/Foundation/Text.h"

#include <array>

namespace orlune {

namespace {

const QString phaseKey = u"passwordAfterClose.phase"_s;
const QString closeIDKey = u"passwordAfterClose.closeID"_s;
const QString id = QString::fromLatin1(PasswordAfterCloseController::componentID);

constexpr std::array<QStringView, 3> phaseNames{u"idle", u"closed", u"handingBack"};

void log(const QString &message)
{
    Diagnostics::log(u"password after close: "_s + message);
}

} // namespace

PasswordAfterCloseController::PasswordAfterCloseController(Dependencies dependencies)
    : m_defaults(dependencies.defaults)
    , m_protected(dependencies.protectedComponents)
    , m_screenLock(dependencies.screenLock)
    , m_externalDisplay(std::move(dependencies.externalDisplay))
    , m_enabled(std::move(dependencies.enabled))
    , m_observer(dependencies.clock, dependencies.screenLock)
{
    // At quit and at the end of a session Touch ID comes back only to an unlocked screen.
    m_protected.setTouchIDMayReturn([this] { return m_observer.isKnownUnlocked(); });
}

QCoro::Task<> PasswordAfterCloseController::didLaunch()
{
    co_await m_protected.bootstrap();
    if (phase() == Phase::idle && !m_protected.isApplied(id))
        co_return;
    log(u"settling the Touch ID change of an earlier run"_s);
    handBackAtUnlock(u"launch");
}

void PasswordAfterCloseController::lidDidClose()
{
    if (!m_enabled())
        return;
    const bool withDisplay = m_defaults.boolean(id + u".externalDisplay"_s).value_or(false);
    if (m_externalDisplay() && !withDisplay) {
        log(u"an external display is connected; nothing changes"_s);
        return;
    }
    m_observer.stop();
    if (m_defaults.boolean(id + u".immediate"_s).value_or(true)) {
        const auto answer = m_screenLock.lockNow();
        log(answer == 0 ? u"screen locked"_s
                        : u"the screen could not be locked ("_s + (answer ? QString::number(*answer) : u"unavailable"_s)
                    + u")"_s);
    }
    m_defaults.set(closeIDKey, Text::newUuid());
    setPhase(Phase::closed);
    // Also when the last hand-back was refused: Touch ID, switched on again by the user since, goes off again.
    if (const auto step = ProtectedComponentPolicy::step(id))
        m_protected.applyNow(*step);
}

void PasswordAfterCloseController::didQuit()
{
    m_observer.stop();
    if (phase() == Phase::idle)
        return;
    if (m_observer.isKnownUnlocked())
        handBack(u"app quit"_s);
    else
        log(u"the screen is not known to be unlocked; Touch ID comes back after the next unlock"_s);
}

void PasswordAfterCloseController::tick()
{
    // A hand-back that the helper refused is asked for again, a little later each time.
    if (phase() == Phase::idle && !m_observer.isWatching() && m_protected.isApplied(id) && !m_protected.isBusy(id)
        && m_protected.mayRetry(id))
        handBackAtUnlock(u"retry");
}

PasswordAfterCloseController::Phase PasswordAfterCloseController::phase() const
{
    const QString stored = m_defaults.string(phaseKey).value_or(QString());
    for (std::size_t index = 0; index < phaseNames.size(); ++index)
        if (stored == phaseNames[index])
            return Phase(index);
    return Phase::idle;
}

void PasswordAfterCloseController::setPhase(Phase phase)
{
    if (phase == Phase::idle) {
        m_defaults.remove(phaseKey);
        m_defaults.remove(closeIDKey);
    } else {
        m_defaults.set(phaseKey, phaseNames[std::size_t(phase)].toString());
    }
}

void PasswordAfterCloseController::handBackAtUnlock(QStringView reason)
{
    if (phase() == Phase::idle && !m_protected.isApplied(id))
        return;
    setPhase(Phase::handingBack);
    m_observer.waitForUnlock([this, reason = reason.toString()] { handBack(reason + u", screen unlocked"_s); });
}

void PasswordAfterCloseController::handBack(const QString &reason)
{
    m_observer.stop();
    m_protected.restore(id, reason);
    setPhase(Phase::idle);
}

} // namespace orlune
