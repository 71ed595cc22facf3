#pragma once

#include "Platform/Simulated/Services/SimulatedSystemTools.h"

namespace orlune::platform {

/// A fan controller with the fans of the simulated Mac's `fans` key, answering the 80-byte calls as the real one does.
class SimulatedFanController final : public FanController {
public:
    explicit SimulatedFanController(SimulatedCalls &calls) : m_calls(calls) { }

    Opened open() override;
    Called call(std::uint32_t connection, int selector, const Block &input) override;
    void close(std::uint32_t) override { }

private:
    SimulatedCalls &m_calls;
};

} // namespace orlune::platform
