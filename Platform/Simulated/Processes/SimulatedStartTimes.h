#pragma once

#include "Platform/Processes/KernelStartTimes.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Text.h"

namespace orlune::platform {

class SimulatedStartTimes final : public KernelStartTimes {
public:
    explicit SimulatedStartTimes(SimulatedMac &mac) : m_mac(mac) { }

    std::optional<double> startTime(int pid) const override
    {
        return m_mac.fails(u"process.startTime"_s) ? std::nullopt : KernelStartTimes::startTime(pid);
    }

private:
    SimulatedMac &m_mac;
};

} // namespace orlune::platform
