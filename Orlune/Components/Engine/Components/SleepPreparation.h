#pragma once

#include "Shared/Foundation/TaskScope.h"

#include <functional>
#include <optional>
#include <vector>

namespace orlune {

struct ComponentContext;

/// Peripherals are changed for sleep only when nobody could need them: the lid closed, nothing armed, and no
/// external display.
struct SleepSafetyContext {
    bool lidClosed;
    bool armed;
    bool externalDisplay;

    bool permitsPeripheralChanges() const { return lidClosed && !armed && !externalDisplay; }
};

/// Just before a closed, unarmed Mac sleeps: Bluetooth off and drives ejected, when those components are on.
/// Each sleep is prepared at most once, whoever asks first; Bluetooth comes back at the next occasion.
class SleepPreparation {
public:
    explicit SleepPreparation(const ComponentContext &context);

    /// Returns once the preparation for the coming sleep has finished; callers at the same time share one.
    QCoro::Task<> prepareForSystemSleep();
    /// The next sleep is a new one.
    void forget() { m_prepared = false; }

    /// Puts Bluetooth back when this engine switched it off, until that is confirmed.
    void restoreBluetooth();
    /// No sleep followed the switch-off within 10 s.
    bool bluetoothOverdue() const;

private:
    QCoro::Task<> prepareOnce();
    void switchBluetoothOff();
    QCoro::Task<> ejectDrives();

    const ComponentContext &m_context;
    bool m_prepared = false;
    bool m_running = false;
    std::vector<std::function<void(bool)>> m_waiting;
    bool m_bluetoothWasOn = true;
    bool m_bluetoothChangedByUs = false;
    std::optional<Date> m_bluetoothOffAt;
    TaskScope m_tasks;
};

} // namespace orlune
