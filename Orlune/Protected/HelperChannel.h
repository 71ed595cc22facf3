#pragma once

#include "Shared/Foundation/Time.h"
#include "Shared/HelperProtocol/HelperMessages.h"

#include <QCoroTask>

namespace orlune {

/// The few calls that the protected settings and the wake plan make of the helper client.
class HelperChannel {
public:
    struct Capability {
        bool supported;
        QString reason;
    };

    virtual ~HelperChannel() = default;

    virtual QCoro::Task<bool> isReachable() = 0;
    virtual QCoro::Task<Capability> capability(HelperOperation operation) = 0;
    /// Never fails: a transport failure is a reply that is not ok, and one whose outcome is unknown says so.
    virtual QCoro::Task<HelperReply> perform(HelperRequest request, Seconds timeout) = 0;

    /// The reply to a request that timed out or was cut off: it may have run.
    static bool outcomeUnknown(const HelperReply &reply)
    {
        return reply.details.value(QStringLiteral("outcome")) == QStringLiteral("unknown");
    }
};

} // namespace orlune
