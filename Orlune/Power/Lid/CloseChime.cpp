#include "Orlune/Power/Lid/CloseChime.h"

#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Lid/CloseSoundPlayer.h"
#include "Orlune/Power/Policies/CloseGesturePolicy.h"

#include <QPointer>

namespace orlune {

namespace {

constexpr int maximumAttempts = 2;
constexpr Seconds retryDelay = 0.25s;

} // namespace

CloseChime::CloseChime(PowerEngine &engine, CloseSoundPlayer &player, Clock &clock)
    : m_engine(engine)
    , m_player(player)
    , m_clock(clock)
{
    connect(&engine, &PowerEngine::lidStateChanged, this, &CloseChime::lidChanged);
    connect(&engine, &PowerEngine::lidPollUnchanged, this, [this] {
        if (m_engine.lidClosed() && m_eligible)
            requestCloseSound();
    });
    connect(&engine, &PowerEngine::sessionEnded, this, [this](bool wasArmed) { sessionEnded(wasArmed); });
    connect(&engine, &PowerEngine::shutDownBegan, &player, &CloseSoundPlayer::cancel);
}

bool CloseChime::componentEnabled() const
{
    return m_engine.isComponentEnabled(u"lidCloseSound"_s);
}

void CloseChime::lidChanged(bool closed)
{
    if (!closed) {
        ++m_closeGeneration;
        m_pending = false;
        m_latch.reset();
        m_attempts = 0;
        m_retryAfter.reset();
        m_player.cancel();
    } else if (!m_latch.sounded && !m_pending) {
        m_attempts = 0;
        m_retryAfter.reset();
    }
    m_eligible = CloseChimePolicy::isEligible(m_engine.isArmed(), componentEnabled(), closed);
    if (closed && m_eligible)
        requestCloseSound();
}

void CloseChime::lidClearlyOpen()
{
    m_latch.reset();
    m_attempts = 0;
    m_retryAfter.reset();
}

void CloseChime::sessionEnded(bool wasArmed)
{
    if (!wasArmed)
        return;
    m_eligible = false;
    m_player.cancel();
    m_pending = false;
    m_latch.reset();
}

void CloseChime::requestCloseSound()
{
    if (!m_engine.isArmed() || !componentEnabled())
        return;
    const bool waiting = m_retryAfter && m_clock.uptime() < *m_retryAfter;
    if (m_latch.sounded || m_pending || m_attempts >= maximumAttempts || waiting)
        return;
    const qint64 generation = m_closeGeneration;
    m_pending = true;
    ++m_attempts;
    const QPointer<CloseChime> self(this);
    const bool queued = m_player.play(
        false,
        [self, generation] {
            if (self && self->m_closeGeneration == generation)
                self->m_latch.markStarted();
        },
        [self, generation](bool succeeded) {
            if (!self || self->m_closeGeneration != generation)
                return;
            self->m_pending = false;
            if (succeeded)
                self->m_latch.markStarted();
            else
                self->m_retryAfter = self->m_clock.uptime() + retryDelay;
        });
    if (!queued) {
        m_pending = false;
        m_retryAfter = m_clock.uptime() + retryDelay;
    }
}

} // namespace orlune
