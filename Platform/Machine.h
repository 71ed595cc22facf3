#pragma once

#include <memory>

namespace orlune::platform {

class AgentProcesses;
class LoginItemService;
class ProcessStartTimes;

/// Every facility that the application needs of the machine it runs on. Making one touches nothing yet.
class Machine {
public:
    virtual ~Machine() = default;

    // The application itself
    virtual LoginItemService &loginItem() = 0;
    virtual ProcessStartTimes &processStartTimes() = 0;

    // Power and the lid

    // Agents
    /// Shared, because a scan in the background may outlive whoever started it.
    virtual std::shared_ptr<AgentProcesses> agentProcesses() = 0;

    // What components watch and switch

    // The helper and the watchdog

    // The desktop
};

} // namespace orlune::platform
