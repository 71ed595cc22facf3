#include "Orlune/App/MenuEngineSource.h"

#include "Orlune/Agents/AgentMonitor.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Power/Keyboard/CapsLockLight.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Clock.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

MenuEngineSource::MenuEngineSource(ComponentEngine &engine, AgentMonitor &agents, const CapsLockLight &capsLock,
                                   UserDefaults &defaults, Clock &clock)
    : m_engine(engine)
    , m_agents(agents)
    , m_capsLock(capsLock)
    , m_defaults(defaults)
    , m_clock(clock)
{
    connect(&engine, &ComponentEngine::componentEnablementChanged, this, &MenuSource::changed);
    connect(&defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == u"enabledComponentIDs"_s)
            emit changed();
    });
    agents.onChange = [previous = std::move(agents.onChange), this] {
        if (previous)
            previous();
        emit changed();
    };
}

bool MenuEngineSource::isEnabled(const QString &componentID) const
{
    return m_engine.isEnabled(componentID);
}

QList<MenuAgent> MenuEngineSource::agents() const
{
    QList<MenuAgent> list;
    for (const AgentThread &thread : m_agents.threads())
        list.append(
            {thread.displayName.value_or(thread.provider), AgentTaskStates::rawValue(thread.state), thread.pid});
    return list;
}

AgentLight MenuEngineSource::agentLight()
{
    const QList<AgentThread> &threads = m_agents.threads();
    if (std::any_of(threads.begin(), threads.end(), [](const AgentThread &t) { return t.working(); }))
        return AgentLight::working;
    if (std::any_of(threads.begin(), threads.end(), [](const AgentThread &t) { return t.waiting(); }))
        return AgentLight::waiting;
    // "Done" stays lit for the component's minutes after the last agent finished.
    const auto minutes = m_defaults.integer(u"agentLight.minutes"_s).value_or(60);
    const auto finished = m_agents.lastFinishedAt();
    const Seconds left = finished ? *finished + Seconds(double(minutes) * 60) - m_clock.now() : Seconds(0);
    if (left <= Seconds(0)) {
        m_doneEnds.reset();
        return AgentLight::none;
    }
    m_doneEnds = m_clock.after(left, [this] { emit changed(); });
    return AgentLight::done;
}

bool MenuEngineSource::isKeepingAwake() const
{
    return m_engine.isKeepingAwake();
}

bool MenuEngineSource::isCapsLockLit() const
{
    return m_capsLock.isLit();
}

std::optional<int> MenuEngineSource::keepAwakeMinutes() const
{
    return m_engine.keepAwakeSnapshot().durationMinutes;
}

void MenuEngineSource::startKeepAwake(std::optional<int> minutes)
{
    m_engine.startKeepAwake(minutes, KeepAwakeSource::menu);
    emit changed();
}

void MenuEngineSource::stopKeepAwake()
{
    m_engine.stopKeepAwake();
    emit changed();
}

void MenuEngineSource::beginCleaningLock()
{
    // The component's own seconds are for its switch.
    m_engine.beginCleaningLock(60);
}

void MenuEngineSource::focusAgent(int pid)
{
    Diagnostics::log(u"agent status: bringing forward the agent of process "_s + QString::number(pid)
                     + u" is not available on this desktop"_s);
}

} // namespace orlune
