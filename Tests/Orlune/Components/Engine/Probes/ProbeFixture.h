#pragma once

#include "Orlune/Components/Engine/Probes/Probes.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Machine.h"
#include "Platform/Simulated/SimulatedMachine.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

/// The probes on a simulated Mac, on a clock that the test moves.
class ProbeTest : public ::testing::Test {
protected:
    TestMac mac;
    ManualClock clock;
    UserDefaults defaults;
    std::unique_ptr<platform::Machine> machine = platform::makeSimulatedMachine(mac, clock);
    std::optional<int> externalDisplays = 0;
    probes::Probes probes{*machine, clock, defaults, [this] { return externalDisplays; }};
};

} // namespace orlune::test
