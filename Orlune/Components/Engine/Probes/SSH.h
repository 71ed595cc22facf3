#pragma once

#include "Platform/CachedRead.h"
#include "Platform/Session/RemoteLogins.h"

namespace orlune::probes {

/// The remote sessions that keep someone working on this Mac from elsewhere.
class SSH {
public:
    SSH(Clock &clock, platform::RemoteLogins &logins);

    /// Never waits: 0 until the first look, and when it cannot be told.
    int activeSessions() { return m_count.value().value_or(0); }

private:
    CachedRead<std::optional<int>> m_count;
};

} // namespace orlune::probes
