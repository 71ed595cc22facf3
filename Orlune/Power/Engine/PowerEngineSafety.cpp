// Every 10 s while the engine watches: the lid-close control survives a change of power source, and heat or a low
// battery end the session.
#include "Orlune/Power/Engine/PowerEngine.h"

#include "Orlune/Support/Diagnostics.h"
#include "Platform/Machine.h"
#include "Platform/Power/Thermal.h"

namespace orlune {

namespace {

constexpr int lowBatteryLimit = 20;

} // namespace

void PowerEngine::runSafetyCheck()
{
    const bool battery = onBattery();
    if (m_lastPowerSourceWasBattery && *m_lastPowerSourceWasBattery != battery)
        reapplyLidCloseControl(u"power-source change"_s);
    m_lastPowerSourceWasBattery = battery;

    const platform::ThermalState thermal = m_machine.thermal().state();
    m_thermalBlocked = thermal == platform::ThermalState::serious || thermal == platform::ThermalState::critical;
    if (m_thermalBlocked && m_isArmed) {
        Diagnostics::log(u"thermal pressure "_s + QString::number(int(thermal)) + u"; disarming"_s);
        disarm(u"the Mac got too hot"_s);
    }

    if (!m_lowBatteryGuard() || !m_isArmed || !battery)
        return;
    const std::optional<int> percent = batteryPercent();
    if (percent && *percent <= lowBatteryLimit) {
        Diagnostics::log(u"battery at "_s + QString::number(*percent) + u"%; disarming"_s);
        disarm(u"the battery reached 20%"_s);
    }
}

} // namespace orlune
