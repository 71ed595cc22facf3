#pragma once

#include "Orlune/Protected/HelperChannel.h"
#include "Shared/Foundation/Result.h"

#include <QCoroTask>
#include <QString>

namespace orlune {

/// Whether the privileged helper is there, as far as the components need to know.
class HelperInstallation {
public:
    enum class State { failed, notInstalled, requiresApproval, installed };

    struct Capability {
        bool supported;
        QString reason;
    };

    virtual ~HelperInstallation() = default;

    /// As last read; `refreshInstallState` reads it again.
    virtual State installState() const = 0;
    virtual void refreshInstallState() = 0;

    /// Whether the helper answers a ping within its time limit.
    virtual QCoro::Task<bool> isReachable() = 0;
    /// A failure is a sentence for the user.
    virtual QCoro::Task<Result<>> install() = 0;
    /// Whether the helper can carry out the operation of that wire name here, and if not why.
    virtual QCoro::Task<Capability> capability(QString operation) = 0;
};

/// This build has no helper: it is not installed, nothing can install it, and every request to it fails.
class AbsentHelper final : public HelperInstallation, public HelperChannel {
public:
    using Capability = HelperInstallation::Capability;

    State installState() const override { return State::notInstalled; }
    void refreshInstallState() override { }
    QCoro::Task<bool> isReachable() override { co_return false; }
    QCoro::Task<Result<>> install() override;
    QCoro::Task<Capability> capability(QString operation) override;
    QCoro::Task<HelperChannel::Capability> capability(HelperOperation operation) override;
    QCoro::Task<HelperReply> perform(HelperRequest request, Seconds timeout) override;
};

} // namespace orlune
