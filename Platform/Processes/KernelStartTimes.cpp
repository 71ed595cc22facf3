#include "Platform/Processes/KernelStartTimes.h"

#include "Platform/Processes/ProcStat.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"

#include <unistd.h>

namespace orlune::platform {

namespace {

/// The kernel counts start times from boot, and its idea of when that was moves whenever the wall clock is set. So a
/// moment made from the boot's id stands in for it: constant through one boot, and different in the next.
double nominalBootTime()
{
    constexpr double earliest = 1'000'000'000;
    const auto bootID = Files::read(u"/proc/sys/kernel/random/boot_id"_s, 64);
    return earliest + (bootID ? bootID->left(7).toUInt(nullptr, 16) : 0);
}

} // namespace

std::optional<double> KernelStartTimes::startTime(int pid) const
{
    const auto record = Files::read(u"/proc/%1/stat"_s.arg(pid), 4096);
    const std::optional<ProcStat> stat = record ? ProcStat::parse(*record) : std::nullopt;
    if (!stat || stat->state == 'Z')
        return std::nullopt;
    return nominalBootTime() + double(stat->startTicks) / double(::sysconf(_SC_CLK_TCK));
}

} // namespace orlune::platform
