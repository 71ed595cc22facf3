#pragma once

#include <QCoroTask>
#include <QString>

namespace orlune::platform {

/// Asks the system to sleep now.
class SleepRequest {
public:
    struct Answer {
        enum class Kind { slept, unavailable, refused };
        Kind kind = Kind::slept;
        /// Why it was refused.
        QString reason = {};
    };

    virtual ~SleepRequest() = default;

    virtual QCoro::Task<Answer> sleepNow() = 0;
};

} // namespace orlune::platform
