#include "Orlune/Components/Engine/Components/SleepPreparation.h"

#include "Orlune/Components/Engine/ComponentContext.h"
#include "Orlune/Components/Engine/Facts/EngineProbes.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

SleepPreparation::SleepPreparation(const ComponentContext &context) : m_context(context), m_tasks(context.clock) { }

QCoro::Task<> SleepPreparation::prepareForSystemSleep()
{
    if (m_prepared)
        co_return;
    if (m_running) {
        co_await m_tasks.fromCallback<bool>([this](auto finished) { m_waiting.push_back(std::move(finished)); });
        co_return;
    }
    m_running = true;
    co_await prepareOnce();
    m_running = false;
    for (const auto &finished : std::exchange(m_waiting, {}))
        finished(true);
}

QCoro::Task<> SleepPreparation::prepareOnce()
{
    const SleepSafetyContext safety{m_context.power.lidClosed(), m_context.power.isArmed(),
                                    m_context.probes.hasExternalDisplay()};
    if (!safety.permitsPeripheralChanges()) {
        Diagnostics::log(u"sleep preparation skipped: lidClosed="_s + Text::fromBool(safety.lidClosed) + u" armed="_s
                         + Text::fromBool(safety.armed) + u" externalDisplay="_s
                         + Text::fromBool(safety.externalDisplay));
        co_return;
    }
    m_prepared = true;
    if (m_context.isEnabled(u"bluetoothOffWhileClosed"_s))
        switchBluetoothOff();
    if (m_context.isEnabled(u"ejectOnSleep"_s))
        co_await ejectDrives();
}

void SleepPreparation::switchBluetoothOff()
{
    EngineProbes &probes = m_context.probes;
    const std::optional<bool> on = probes.bluetoothIsControllable() ? probes.bluetoothPowerState() : std::nullopt;
    if (!on) {
        Diagnostics::log(u"bluetooth off skipped: IOBluetooth power control is unavailable"_s);
        return;
    }
    m_bluetoothWasOn = *on;
    if (!*on)
        return;
    probes.setBluetoothPower(false);
    m_bluetoothChangedByUs = true;
    m_bluetoothOffAt = m_context.now();
    Diagnostics::log(u"bluetooth off requested for system sleep; restore scheduled for wake"_s);
}

QCoro::Task<> SleepPreparation::ejectDrives()
{
    const QStringList kept = m_context.texts(u"armWhenDriveConnects.volumeIDs"_s);
    const QStringList failed = co_await m_context.probes.ejectForSleep(QSet<QString>(kept.begin(), kept.end()));
    if (!failed.isEmpty())
        m_context.notify(u"Eject on Sleep"_s, u"Could not eject: "_s + failed.join(u", "_s), true);
}

void SleepPreparation::restoreBluetooth()
{
    if (!m_bluetoothChangedByUs)
        return;
    EngineProbes &probes = m_context.probes;
    probes.setBluetoothPower(m_bluetoothWasOn);
    if (probes.bluetoothPowerState() == m_bluetoothWasOn) {
        m_bluetoothChangedByUs = false;
        m_bluetoothOffAt.reset();
        Diagnostics::log(u"bluetooth previous state restored"_s);
        return;
    }
    Diagnostics::log(u"bluetooth restore requested but not confirmed; retaining ownership for retry"_s);
}

bool SleepPreparation::bluetoothOverdue() const
{
    return m_bluetoothChangedByUs && m_bluetoothOffAt && m_context.now() - *m_bluetoothOffAt > 10s;
}

} // namespace orlune
