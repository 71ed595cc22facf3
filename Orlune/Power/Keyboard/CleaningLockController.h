#pragma once

#include "Shared/Foundation/Clock.h"
#include "Shared/Foundation/TaskScope.h"

#include <QObject>

#include <functional>
#include <memory>

namespace orlune {

namespace platform {
class InputBlocker;
class InputGrab;
} // namespace platform

class CleaningLockCover;

/// Locks keyboard, pointer and scrolling for a while, so that they can be wiped; every screen shows a countdown.
/// Holding Escape for 3 s ends it early. It never leaves anyone locked out: input comes back at the deadline even
/// when the main thread hangs, and whenever the system takes the grab away. For the main thread.
class CleaningLockController : public QObject {
    Q_OBJECT
public:
    using Trusted = std::function<bool()>;

    CleaningLockController(platform::InputBlocker &blocker, Clock &clock, Trusted accessibilityTrusted);
    ~CleaningLockController() override;

    /// True when input is locked now; otherwise `failureReason` says why not. Seconds outside 1 to 300 are clamped.
    bool begin(qint64 seconds);
    /// Safe at any time.
    void end();
    bool isActive() const;
    const QString &failureReason() const { return m_failureReason; }

    /// The countdown as the screens show it.
    static QString countdownText(qint64 seconds);

signals:
    /// A lock has ended and no newer one runs: the component goes off and the settings say "Input is unlocked.".
    void unlocked();

private:
    struct Shared;

    void tick();
    void received(int kind, int keyCode);
    void scheduleSafetyRelease(Seconds after);

    platform::InputBlocker &m_blocker;
    Clock &m_clock;
    Trusted m_trusted;
    std::shared_ptr<platform::InputGrab> m_grab;
    std::unique_ptr<CleaningLockCover> m_cover;
    Timer m_timer;
    std::optional<Date> m_deadline;
    std::optional<Date> m_escapeSince;
    QString m_generation;
    QString m_failureReason;
    std::shared_ptr<Shared> m_shared;
    TaskScope m_tasks;
};

} // namespace orlune
