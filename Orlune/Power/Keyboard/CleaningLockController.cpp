#include "Orlune/Power/Keyboard/CleaningLockController.h"

#include "Orlune/Power/Keyboard/CleaningLockCover.h"
#include "Orlune/Support/Diagnostics.h"
#include "Platform/Input/InputBlocker.h"
#include "Shared/Foundation/Text.h"

#include <QCoreApplication>

#include <cmath>
#include <thread>

namespace orlune {

namespace {

constexpr qint64 shortestLock = 1;
constexpr qint64 longestLock = 300;
constexpr Seconds tickInterval = 0.1s;
constexpr Seconds escapeHold = 3s;
/// After the deadline, input comes back from another thread in case the main thread is stuck.
constexpr Seconds safetyMargin = 0.25s;
constexpr int escapeKey = 53;

const QString notTrusted = u"Accessibility access is missing or was revoked. Open Set Up, allow Orlune, then turn the "
                           "switch on again. Your keyboard is not locked."_s;
const QString grabRefused = u"macOS refused the input blocker. Check Accessibility access for this copy of Orlune and "
                            "relaunch it if macOS requests it. Your keyboard is not locked."_s;
const QString grabInactive = u"The input blocker did not become active. Your keyboard is not locked. Check "
                             "Accessibility access and try again."_s;

} // namespace

/// What the safety thread may reach: the controller, for as long as it lives.
struct CleaningLockController::Shared {
    CleaningLockController *controller;
};

CleaningLockController::CleaningLockController(platform::InputBlocker &blocker, Clock &clock,
                                               Trusted accessibilityTrusted)
    : m_blocker(blocker)
    , m_clock(clock)
    , m_trusted(std::move(accessibilityTrusted))
    , m_generation(Text::newUuid())
    , m_shared(std::make_shared<Shared>(Shared{this}))
    , m_tasks(clock)
{
}

CleaningLockController::~CleaningLockController()
{
    m_shared.reset();
    m_timer.reset();
    if (m_grab)
        m_grab->disable();
}

QString CleaningLockController::countdownText(qint64 seconds)
{
    return u"Cleaning Lock \u2014 "_s + QString::number(seconds) + u"s\nHold Esc for 3 seconds to finish"_s;
}

bool CleaningLockController::begin(qint64 seconds)
{
    end();
    m_failureReason.clear();
    if (!m_trusted()) {
        m_failureReason = notTrusted;
        Diagnostics::log(u"cleaning lock unavailable: Accessibility permission required"_s);
        return false;
    }
    m_grab = m_blocker.grab();
    if (!m_grab) {
        m_failureReason = grabRefused;
        Diagnostics::log(u"cleaning lock unavailable: cannot install input blocker"_s);
        return false;
    }
    connect(m_grab.get(), &platform::InputGrab::received, this,
            [this](const platform::InputGrab::Event &event) { received(int(event.kind), event.keyCode); });
    connect(m_grab.get(), &platform::InputGrab::lost, this, &CleaningLockController::end);

    const qint64 clamped = std::clamp(seconds, shortestLock, longestLock);
    m_deadline = m_clock.now() + Seconds(double(clamped));
    m_generation = Text::newUuid();
    m_cover = CleaningLockCover::show(countdownText(clamped));

    if (!m_grab->enable()) {
        m_failureReason = grabInactive;
        end();
        return false;
    }
    m_timer = m_clock.every(tickInterval, [this] { tick(); });
    scheduleSafetyRelease(Seconds(double(clamped)) + safetyMargin);
    return true;
}

void CleaningLockController::scheduleSafetyRelease(Seconds after)
{
    // A thread of its own, in real time: it must act while the main thread and its timers stand still.
    std::thread([lock = std::weak_ptr(m_grab), weak = std::weak_ptr(m_shared), generation = m_generation, after] {
        std::this_thread::sleep_for(after);
        // A lock that has ended is gone already; the one that is still held is this thread's to free.
        auto grab = lock.lock();
        if (grab)
            grab->disable();
        QMetaObject::invokeMethod(
            qApp,
            [grab = std::move(grab), weak, generation] {
                const auto shared = weak.lock();
                if (shared && shared->controller->m_generation == generation)
                    shared->controller->end();
            },
            Qt::QueuedConnection);
    }).detach();
}

void CleaningLockController::received(int kind, int keyCode)
{
    using Kind = platform::InputGrab::Event::Kind;
    if (keyCode != escapeKey)
        return;
    if (Kind(kind) == Kind::keyDown) {
        // A held key repeats its press; the first one counts.
        if (!m_escapeSince)
            m_escapeSince = m_clock.now();
    } else if (Kind(kind) == Kind::keyUp) {
        m_escapeSince.reset();
    }
}

void CleaningLockController::tick()
{
    if (!m_deadline) {
        end();
        return;
    }
    const Date now = m_clock.now();
    const Seconds remaining = *m_deadline - now;
    if ((m_escapeSince && now - *m_escapeSince >= escapeHold) || remaining <= 0s) {
        end();
        return;
    }
    if (m_cover)
        m_cover->setText(countdownText(qint64(std::ceil(remaining.count()))));
}

void CleaningLockController::end()
{
    m_timer.reset();
    // The grab may be the one that is telling us that it was lost, so it goes only after it has returned.
    std::shared_ptr<platform::InputGrab> grab = std::move(m_grab);
    if (grab) {
        grab->disable();
        grab->disconnect(this);
    }
    m_deadline.reset();
    m_escapeSince.reset();
    m_cover.reset();
    if (!grab)
        return;
    m_tasks.post([this, grab] {
        if (!m_grab)
            emit unlocked();
    });
}

bool CleaningLockController::isActive() const
{
    return m_grab && m_grab->isEnabled();
}

} // namespace orlune
