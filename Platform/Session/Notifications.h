#pragma once

#include "Shared/Foundation/Result.h"

#include <QCoroTask>

namespace orlune::platform {

/// The system's notifications. Nothing here blocks.
class Notifications {
public:
    enum class Authorization { notDetermined, denied, authorized, provisional, ephemeral };

    virtual ~Notifications() = default;

    virtual QCoro::Task<Authorization> authorization() = 0;
    /// Asks the user to allow alerts with sound; true when allowed.
    virtual QCoro::Task<Result<bool>> requestAuthorization() = 0;
    /// Each one is shown on its own; none replaces an earlier one.
    virtual QCoro::Task<Result<>> post(QString title, QString body, bool sound) = 0;
};

} // namespace orlune::platform
