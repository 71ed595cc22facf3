#include "Shared/Foundation/SystemClock.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace orlune {

Timer SystemClock::schedule(Seconds interval, Repeats repeats, std::function<void()> call)
{
    constexpr Seconds longest = std::chrono::milliseconds(std::numeric_limits<int>::max() - 1);

    auto *timer = new QTimer;
    timer->setSingleShot(repeats == Repeats::no);
    // Coarse timers share their wake-ups, which spares the battery, but may fire early: fine for polls only.
    timer->setTimerType(repeats == Repeats::yes ? Qt::CoarseTimer : Qt::PreciseTimer);
    timer->callOnTimeout(std::move(call));
    timer->start(std::chrono::ceil<std::chrono::milliseconds>(std::clamp(interval, Seconds::zero(), longest)));
    return Timer([timer] { delete timer; });
}

} // namespace orlune
