#pragma once

#include "Platform/Devices/NetworkCounters.h"

namespace orlune::probes {

/// Whether the network carried a lot since the last sample. For the main thread.
class Network {
public:
    /// Bytes per sample; the engine samples once a tick.
    static constexpr quint64 busyThreshold = 262144;

    explicit Network(platform::NetworkCounters &counters) : m_counters(counters) { }

    /// 0 when the interfaces cannot be read.
    quint64 totalBytes() const { return m_counters.totalBytes().value_or(0); }

    /// False on the first sample, and when the counters went down (an interface went away).
    bool busy();

private:
    platform::NetworkCounters &m_counters;
    quint64 m_lastTotal = 0;
};

} // namespace orlune::probes
