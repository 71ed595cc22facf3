#pragma once

#include "Platform/Power/SleepRequest.h"

namespace orlune::platform {

/// The login manager's Suspend.
class LinuxSleepRequest final : public SleepRequest {
public:
    QCoro::Task<Answer> sleepNow() override;
};

} // namespace orlune::platform
