#pragma once

#include <optional>

namespace orlune {

/// The battery that one closed, armed session has used, in percentage points. A rise in charge is never subtracted.
class ClosedBatteryBudget {
public:
    /// Takes one reading and gives what the session has used so far.
    int sample(std::optional<int> percent, bool closed, bool armed, bool onBattery);
    void reset() { *this = {}; }

private:
    int m_consumed = 0;
    std::optional<int> m_previous;
};

} // namespace orlune
