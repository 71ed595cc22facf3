#pragma once

#include "Orlune/Protected/HelperChannel.h"

#include <QList>

#include <functional>

namespace orlune::test {

/// A helper that answers at once, as the test says, and remembers what it was asked.
class FakeHelperChannel final : public HelperChannel {
public:
    QCoro::Task<bool> isReachable() override { co_return reachable; }
    QCoro::Task<Capability> capability(HelperOperation operation) override
    {
        asked.append(operation);
        co_return Capability{supported, reason};
    }
    QCoro::Task<HelperReply> perform(HelperRequest request, Seconds) override
    {
        requests.append(request);
        HelperReply reply = answer ? answer(request) : HelperReply{request.id, true, u"done"_qs, {}};
        reply.id = request.id;
        co_return reply;
    }

    QList<HelperRequest> sent(HelperOperation operation) const
    {
        QList<HelperRequest> matching;
        for (const HelperRequest &request : requests)
            if (request.operation == operation)
                matching.append(request);
        return matching;
    }

    bool reachable = true;
    bool supported = true;
    QString reason;
    std::function<HelperReply(const HelperRequest &)> answer;
    QList<HelperRequest> requests;
    /// The operations whose capability was asked for.
    QList<HelperOperation> asked;
};

} // namespace orlune::test
