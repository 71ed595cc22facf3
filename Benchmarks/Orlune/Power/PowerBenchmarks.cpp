#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Policies/ArmPolicy.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Linux/Power/LinuxPowerSource.h"
#include "Platform/Simulated/SimulatedMachine.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <benchmark/benchmark.h>

namespace orlune::test {

namespace {

// What the others are measured against, in the same run: the cheapest decision the engine makes.
void Baseline(benchmark::State &state)
{
    ArmPolicy policy;
    for (const QString &owner : {u"a"_s, u"b"_s, u"c"_s})
        policy.requestAutomatic(owner);
    policy.endSession();
    for (auto _ : state)
        benchmark::DoNotOptimize(policy.wantsArm());
}
BENCHMARK(Baseline);

struct SimulatedEngine {
    ManualClock clock;
    TestMac mac;
    UserDefaults defaults{homePath(u"defaults.json"_s)};
    std::unique_ptr<platform::Machine> machine = platform::makeSimulatedMachine(mac, clock);
    PowerEngine engine{*machine, clock, defaults, [] { return true; }};
};

// Five times a second while Orlune runs, so it has to cost next to nothing.
void LidPollWithTheLidAsItWas(benchmark::State &state)
{
    SimulatedEngine simulated;
    simulated.engine.startMonitoringIfNeeded();
    for (auto _ : state)
        simulated.engine.pollLid();
}
BENCHMARK(LidPollWithTheLidAsItWas);

void ArmAndDisarm(benchmark::State &state)
{
    SimulatedEngine simulated;
    for (auto _ : state) {
        simulated.engine.arm();
        simulated.engine.disarm(u"you"_s);
    }
}
BENCHMARK(ArmAndDisarm);

// Every safety check and every arm reads it.
void ThermalStateOfEightZones(benchmark::State &state)
{
    for (int zone = 0; zone < 8; ++zone) {
        const QString folder = homePath(u"sys/class/thermal/thermal_zone%1/"_s.arg(zone));
        writeFile(folder + u"temp"_s, "45000\n");
        writeFile(folder + u"trip_point_0_type"_s, "passive\n");
        writeFile(folder + u"trip_point_0_temp"_s, "90000\n");
        writeFile(folder + u"trip_point_1_type"_s, "critical\n");
        writeFile(folder + u"trip_point_1_temp"_s, "105000\n");
    }
    const platform::LinuxThermal thermal(homePath(u"sys"_s));
    for (auto _ : state)
        benchmark::DoNotOptimize(thermal.state());
}
BENCHMARK(ThermalStateOfEightZones);

// What a caller of the log waits for; the writing happens on the log's own thread.
void LogLine(benchmark::State &state)
{
    for (auto _ : state)
        Diagnostics::log(u"lid state notification: open -> closed"_s);
    Diagnostics::drain();
}
BENCHMARK(LogLine);

} // namespace

} // namespace orlune::test
