#pragma once

#include "Orlune/Power/Engine/SessionResources.h"
#include "Orlune/Power/Policies/ArmPolicy.h"
#include "Shared/Foundation/Clock.h"
#include "Shared/Foundation/TaskScope.h"
#include "Shared/Foundation/Text.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace orlune {

namespace platform {
class Machine;
} // namespace platform

class PowerSessionListener;
class UserDefaults;

/// The one part of Orlune that arms and disarms the keep-awake session: while armed, the Mac neither idles into
/// sleep nor sleeps when its lid closes. The user arms by hand; named automatic owners (components, Home Server,
/// sleep until reset) request and release arms, and a disarm overrules them until each has let go once.
/// For the main thread. Every signal comes after the engine's own state is complete, and may re-enter it.
class PowerEngine : public QObject {
    Q_OBJECT
public:
    /// The setting "Disarm on low battery", read whenever the engine arms or checks the battery.
    using LowBatteryGuard = std::function<bool()>;

    PowerEngine(platform::Machine &machine, Clock &clock, UserDefaults &defaults, LowBatteryGuard lowBatteryGuard);
    ~PowerEngine() override;

    /// The component engine, once it exists; null detaches it.
    void setSessionListener(PowerSessionListener *listener) { m_listener = listener; }
    /// As the component engine says; false without one.
    bool isComponentEnabled(const QString &componentID) const;

    // State, written only by the engine.
    bool isArmed() const { return m_isArmed; }
    bool lidClosed() const { return m_lidClosed; }
    /// Writes the lid's baseline to the log once it is known: before the lid's first reading `lidClosed` is a guess.
    void logLidBaseline() const;
    /// Changes at every start and every end of an armed session, so that two sessions can be told apart.
    std::uint64_t sessionGeneration() const { return m_sessionGeneration; }
    std::optional<Date> armedAt() const { return m_armedAt; }
    /// The start of the closed-lid part of the session.
    std::optional<Date> closedSince() const { return m_closedSince; }
    /// Who armed the current session, as the user is shown it.
    const QString &armSource() const { return m_armSource; }
    /// Why the last arm was refused or the last session ended.
    const std::optional<QString> &lastEndReason() const { return m_lastEndReason; }
    bool thermalBlocked() const { return m_thermalBlocked; }
    bool isShuttingDown() const { return m_shuttingDown; }
    QString statusLine() const;
    /// What to tell the user when a session has just been armed for them.
    QString armedNotice() const;
    /// Armed, and nobody else may still act on a closing lid.
    bool lidMayClose() const;

    // Arming by hand: the menu, URL commands, Caps Lock.
    /// True when the Mac is armed after the call.
    bool arm(const QString &source = u"you"_s, ArmSessionLifetime lifetime = ArmSessionLifetime::oneClose);
    /// Ends the session for everyone, unless Home Server keeps it; overrules every current automatic owner.
    void disarm(const QString &reason);
    /// Disarms with the reason "you" when armed, whoever armed; otherwise arms by hand. True when armed afterwards.
    bool toggle(const QString &source, ArmSessionLifetime lifetime);
    /// Puts another source in charge of the session that is armed; true when one is.
    bool takeOverSession(ArmSessionLifetime lifetime, const QString &source);

    // Automatic owners.
    /// True when armed by this request or already armed. Refused while the owner is overruled, and while the lid
    /// is closed and nothing is armed, except for "homeServer" and "sleepUntilReset".
    bool requestAutomaticArm(const QString &owner, const QString &source,
                             ArmSessionLifetime lifetime = ArmSessionLifetime::oneClose);
    /// The session ends when nobody else wants it; nobody is overruled.
    void releaseAutomaticArm(const QString &owner, const QString &reason);
    /// Armed, and the owner holds a claim that counts.
    bool isAutomaticOwner(const QString &owner) const;
    const ArmPolicy &policy() const { return m_policy; }

    // The machine.
    /// What powers the Mac has been read: the power daemon of some machines answers a moment after launch.
    bool powerSourceKnown() const;
    bool onBattery() const;
    std::optional<int> batteryPercent() const;
    /// Displays other than the built-in one; 0 when they cannot be listed.
    int externalDisplayCount() const;

    // The lid.
    /// Starts watching the lid, once: at launch or with the first arm, whichever comes first.
    void startMonitoringIfNeeded();
    /// The lid as the machine reports it now; the last known state when it cannot be read.
    bool readLidClosed() const;
    /// The only place where lid changes are acted upon. Every tick and hint queues one.
    void pollLid();

    // For the parts that watch the hinge, darken and lock a closed Mac, and answer the system's sleep.
    PowerSessionListener *sessionListener() const { return m_listener; }
    /// Sets the lid-close control again, as a display or power-source change may have reset it; only while armed
    /// with the control held. Logs what happened "after" the given event.
    bool reapplyLidCloseControl(const QString &after);
    /// What else must be back to normal before the cleanup at quit counts as done.
    void setCleanupCheck(std::function<bool()> check) { m_cleanupCheck = std::move(check); }

    // Quitting.
    /// Disarms with "Orlune quit" and stops watching. From now on nothing arms.
    void shutDown();
    /// True once everything is given back; false when the time ran out first.
    QCoro::Task<bool> awaitShutdownCleanup(Seconds timeout);

signals:
    /// After every visible change; a single action may emit it more than once.
    void stateChanged();
    /// The lid was seen to close, or to open, by a poll.
    void lidDidClose();
    void lidDidOpen();

    // In the order in which the engine goes through them; each is emitted synchronously.
    void monitoringStarted();
    /// A poll begins, before the lid is read.
    void lidPollStarted();
    /// A poll found the lid as it was.
    void lidPollUnchanged();
    /// A poll found the lid changed; the state is stored, nothing is done about it yet.
    void lidStateChanged(bool closed);
    void closedSessionBegan();
    void closedSessionEnded();
    /// Every end of a session, also of one that was no longer armed.
    void sessionEnded(bool wasArmed, bool closedSessionWasRunning, const QString &reason);
    void shutDownBegan();

private:
    bool activate(const QString &source, ArmSessionLifetime lifetime);
    bool refuse(const QString &reason);
    bool fail(const QString &reason);
    bool batteryTooLow() const;
    void deactivate(const QString &reason);
    void sessionDidStart();
    void sessionDidEnd();

    void watchHeldResources();
    /// The system let go of what the session held and could not give it back: the session is over.
    void heldResourceLost(const QString &what);

    void takeLidBaseline();
    void beginClosedSession();
    void endClosedSession();
    void runSafetyCheck();

    platform::Machine &m_machine;
    Clock &m_clock;
    UserDefaults &m_defaults;
    LowBatteryGuard m_lowBatteryGuard;
    PowerSessionListener *m_listener = nullptr;

    bool m_isArmed = false;
    bool m_lidClosed = false;
    /// The lid has been read once; until then a poll only looks for that first reading.
    bool m_lidBaselineTaken = false;
    std::optional<Date> m_armedAt;
    std::optional<Date> m_closedSince;
    QString m_armSource = u"you"_s;
    std::optional<QString> m_lastEndReason;
    bool m_thermalBlocked = false;
    std::uint64_t m_sessionGeneration = 0;
    bool m_shuttingDown = false;
    bool m_monitoring = false;
    ArmPolicy m_policy;
    SessionResources m_resources;
    Timer m_lidTimer;
    Timer m_safetyTimer;
    std::optional<bool> m_lastPowerSourceWasBattery;
    std::function<bool()> m_cleanupCheck;
    TaskScope m_tasks;
};

} // namespace orlune
