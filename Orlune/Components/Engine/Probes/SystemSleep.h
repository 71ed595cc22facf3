#pragma once

#include "Platform/Power/SleepRequest.h"

#include <functional>

namespace orlune::probes {

/// Puts the Mac to sleep now: the sleep timer, Sleep When Idle and sleep until reset.
class SystemSleep {
public:
    /// `dropOwnBlocks` lets go of what this application holds against sleep, which would refuse the request.
    SystemSleep(platform::SleepRequest &request, std::function<void()> dropOwnBlocks = {})
        : m_request(request)
        , m_dropOwnBlocks(std::move(dropOwnBlocks))
    {
    }

    void setDropOwnBlocks(std::function<void()> drop) { m_dropOwnBlocks = std::move(drop); }

    /// True when the system took the request; a refusal is logged.
    QCoro::Task<bool> sleep();

private:
    platform::SleepRequest &m_request;
    std::function<void()> m_dropOwnBlocks;
};

} // namespace orlune::probes
