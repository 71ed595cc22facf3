#pragma once

#include "Shared/Foundation/Result.h"

namespace orlune::platform {

/// The system's record of whether the application opens at login.
class LoginItemService {
public:
    enum class Status { notRegistered, enabled, requiresApproval };

    virtual ~LoginItemService() = default;

    virtual Status status() const = 0;
    virtual Result<> registerItem() = 0;
    virtual Result<> unregisterItem() = 0;
};

} // namespace orlune::platform
