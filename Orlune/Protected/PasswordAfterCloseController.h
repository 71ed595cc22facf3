#pragma once

#include "Orlune/Protected/ProtectedSettings.h"
#include "Orlune/Protected/ScreenLockObserver.h"

#include <functional>

namespace orlune {

namespace platform {
class ScreenLock;
} // namespace platform

class ProtectedComponents;
class UserDefaults;

/// Closing the lid locks the screen and turns Touch ID for unlocking off; Touch ID comes back only once the screen
/// is known to be unlocked. The phase is kept in the user defaults, so a relaunch still hands Touch ID back.
class PasswordAfterCloseController final : public PasswordAfterClose {
public:
    static constexpr auto componentID = "passwordAfterClose";

    /// idle: nothing of ours is off. closed: Touch ID went off at a lid close. handingBack: it comes back at the
    /// next unlock.
    enum class Phase { idle, closed, handingBack };

    struct Dependencies {
        Clock &clock;
        UserDefaults &defaults;
        ProtectedComponents &protectedComponents;
        platform::ScreenLock &screenLock;
        /// Whether an external display is connected.
        std::function<bool()> externalDisplay;
        std::function<bool()> enabled;
    };

    explicit PasswordAfterCloseController(Dependencies dependencies);

    /// Settles what an earlier run left behind.
    QCoro::Task<> didLaunch();

    void lidDidClose() override;
    void lidDidOpen() override { handBackAtUnlock(u"lid open"); }
    void didWake() override { handBackAtUnlock(u"wake"); }
    void didDisable() override { handBackAtUnlock(u"component disabled"); }
    void didQuit() override;
    void tick() override;

    Phase phase() const;

private:
    void setPhase(Phase phase);
    void handBackAtUnlock(QStringView reason);
    void handBack(const QString &reason);

    UserDefaults &m_defaults;
    ProtectedComponents &m_protected;
    platform::ScreenLock &m_screenLock;
    std::function<bool()> m_externalDisplay;
    std::function<bool()> m_enabled;
    ScreenLockObserver m_observer;
};

} // namespace orlune
