#pragma once

#include "Orlune/Components/Engine/Neighbours/HelperInstallation.h"

namespace orlune {

class HelperClient;

/// The helper client as the component engine and the protected settings see it.
class EngineHelper final : public HelperInstallation, public HelperChannel {
public:
    using Capability = HelperInstallation::Capability;

    explicit EngineHelper(HelperClient &client) : m_client(client) { }

    State installState() const override;
    void refreshInstallState() override;
    QCoro::Task<bool> isReachable() override;
    QCoro::Task<Result<>> install() override;
    QCoro::Task<Capability> capability(QString operation) override;
    QCoro::Task<HelperChannel::Capability> capability(HelperOperation operation) override;
    QCoro::Task<HelperReply> perform(HelperRequest request, Seconds timeout) override;

private:
    HelperClient &m_client;
};

} // namespace orlune
