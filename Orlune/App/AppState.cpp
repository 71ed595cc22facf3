#include "Orlune/App/AppState.h"

#include "Orlune/App/LoginItem.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Services/LoginItemService.h"

namespace orlune {

AppState::AppState(UserDefaults &defaults, platform::LoginItemService &loginItem, const PowerEngine &power)
    : m_defaults(defaults)
    , m_loginItem(loginItem)
    , m_power(power)
    , m_armOnLaunch(defaults.boolean(u"armOnLaunch"_s).value_or(true))
    , m_lowBatteryGuard(defaults.boolean(u"lowBatteryGuard"_s).value_or(true))
    , m_launchAtLogin(loginItemEnabled())
{
}

void AppState::setArmOnLaunch(bool value)
{
    m_armOnLaunch = value;
    m_defaults.set(u"armOnLaunch"_s, value);
    emit changed();
}

void AppState::setLowBatteryGuard(bool value)
{
    m_lowBatteryGuard = value;
    m_defaults.set(u"lowBatteryGuard"_s, value);
    emit changed();
}

void AppState::setLaunchAtLogin(bool enabled)
{
    m_launchAtLogin = enabled;
    // A switch that shows what was wanted rather than what is would hide the failure.
    if (!applyLoginItem(enabled))
        m_launchAtLogin = loginItemEnabled();
    // The user's own choice now: it stays when the components that needed it are switched off.
    else if (enabled)
        m_defaults.set(LoginItem::registeredByOrluneKey, false);
    emit changed();
}

void AppState::refreshFromEngine()
{
    if (std::exchange(m_armed, m_power.isArmed()) != m_armed)
        emit changed();
}

bool AppState::applyLoginItem(bool enabled)
{
    const bool isEnabled = loginItemEnabled();
    Result<> outcome;
    if (enabled && !isEnabled)
        outcome = m_loginItem.registerItem();
    else if (!enabled && isEnabled)
        outcome = m_loginItem.unregisterItem();
    if (!outcome) {
        Diagnostics::log(u"launch at login failed: "_s + outcome.error().message);
        return false;
    }
    Diagnostics::log(u"launch at login "_s + (enabled ? u"on"_s : u"off"_s));
    return true;
}

bool AppState::loginItemEnabled() const
{
    return m_loginItem.status() == platform::LoginItemService::Status::enabled;
}

} // namespace orlune
