#include "Orlune/Power/Keyboard/CapsLockSwitch.h"

#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Keyboard/CapsLockLight.h"
#include "Orlune/Power/Policies/HomeServerPolicy.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"

namespace orlune {

CapsLockSwitch::CapsLockSwitch(PowerEngine &engine, CapsLockLight &light, const UserDefaults &defaults)
    : m_engine(engine)
    , m_light(light)
    , m_defaults(defaults)
{
    connect(&light, &CapsLockLight::changed, this, &CapsLockSwitch::lockChanged);
    connect(&engine, &PowerEngine::sessionEnded, this, &CapsLockSwitch::sessionEnded);
}

bool CapsLockSwitch::componentEnabled() const
{
    return m_engine.isComponentEnabled(u"capsLock"_s);
}

void CapsLockSwitch::lockChanged(bool lit)
{
    if (!componentEnabled())
        return;
    Diagnostics::log(u"caps lock switch: "_s + (lit ? u"on"_s : u"off"_s));
    if (!lit) {
        if (m_engine.isArmed())
            m_engine.disarm(u"Caps Lock turned off"_s);
        return;
    }
    const ArmSessionLifetime lifetime = capsLockLifetime(m_defaults.boolean(u"capsLockOneClose"_s).value_or(false));
    if (!m_engine.takeOverSession(lifetime, u"Caps Lock"_s))
        m_engine.arm(u"Caps Lock"_s, lifetime);
}

void CapsLockSwitch::sessionEnded(bool wasArmed, bool closedSessionWasRunning, const QString &reason)
{
    const bool enabled = componentEnabled();
    if (!wasArmed || !enabled)
        return;
    // The light is only read when the rule needs it, as every read may open the keyboard's connection.
    if (ClosedSessionPolicy::shouldResetCaps(closedSessionWasRunning, enabled)
        || ClosedSessionPolicy::shouldReleaseCapsOnExplicitUnarm(enabled, reason == u"you", m_light.isLit()))
        m_light.set(false);
}

} // namespace orlune
