#include "Orlune/Components/Engine/Components/KeepAwake.h"

#include "Orlune/Components/Engine/ComponentContext.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

using Kind = platform::PowerAssertions::Kind;

namespace {

const QString lastMenuKey = u"keepAwake.lastMenuMinutes"_s;

} // namespace

KeepAwake::KeepAwake(const ComponentContext &context)
    : m_context(context)
    , m_system(context.assertions, Kind::preventUserIdleSystemSleep, u"Orlune: lid-open Keep Awake"_s)
    , m_display(context.assertions, Kind::preventUserIdleDisplaySleep, u"Orlune: lid-open Keep Awake display"_s)
{
}

void KeepAwake::start(std::optional<int> minutes, KeepAwakeSource source)
{
    m_completed = false;
    m_requested = true;
    m_requestedMinutes = minutes;
    m_source = source;
    m_indefinite = !minutes;
    m_deadline.reset();
    if (minutes)
        m_deadline = m_context.now() + std::max(*minutes, 1) * 60s;
    if (source == KeepAwakeSource::menu)
        m_context.defaults.set(lastMenuKey, minutes.value_or(0));
    update(true);
}

void KeepAwake::update(bool explicitly)
{
    const bool wanted = m_context.isEnabled(u"keepAwake"_s) || explicitly;
    if (!wanted || m_completed || m_context.power.lidClosed()) {
        if (m_system.isHeld())
            end();
        return;
    }
    if (m_deadline && m_context.now() >= *m_deadline) {
        end();
        return;
    }
    if (!m_system.isHeld()) {
        if (const std::optional<int> code = m_system.acquire()) {
            Diagnostics::log(u"Keep Awake assertion failed: "_s + QString::number(*code));
            return;
        }
        if (!m_requested) {
            // Switched on rather than started: the saved duration applies.
            const qint64 minutes = m_context.integer(u"keepAwake.minutes"_s).value_or(120);
            m_source = KeepAwakeSource::savedDefault;
            m_requestedMinutes.reset();
            if (minutes >= 1)
                m_requestedMinutes = int(minutes);
            m_indefinite = minutes < 1;
            m_deadline.reset();
            if (minutes >= 1)
                m_deadline = m_context.now() + double(minutes) * 60s;
        }
    }
    if (!m_context.flag(u"keepAwake.keepScreenOn"_s, true)) {
        m_display.release();
        return;
    }
    if (const std::optional<int> code = m_display.acquire())
        Diagnostics::log(u"Keep Awake display assertion failed: "_s + QString::number(*code));
}

void KeepAwake::end()
{
    m_system.release();
    m_display.release();
    m_deadline.reset();
    m_indefinite = false;
    m_requested = false;
    m_requestedMinutes.reset();
    m_source = KeepAwakeSource::none;
    m_completed = true;
}

void KeepAwake::clear()
{
    m_completed = false;
    m_deadline.reset();
    m_indefinite = false;
    m_requested = false;
}

KeepAwakeSnapshot KeepAwake::snapshot() const
{
    std::optional<int> lastMenu;
    if (const std::optional<qint64> stored = m_context.integer(lastMenuKey))
        lastMenu = int(*stored);
    return {m_system.isHeld(), m_requestedMinutes, m_requested || m_source == KeepAwakeSource::savedDefault,
            m_source,          m_deadline,         lastMenu};
}

} // namespace orlune
