#pragma once

#include "Orlune/Components/Engine/Neighbours/HelperInstallation.h"

namespace orlune {

class HelperClient;

/// The helper client as the component engine sees it.
class EngineHelper final : public HelperInstallation {
public:
    explicit EngineHelper(HelperClient &client) : m_client(client) { }

    State installState() const override;
    void refreshInstallState() override;
    QCoro::Task<bool> isReachable() override;
    QCoro::Task<Result<>> install() override;
    QCoro::Task<Capability> capability(QString operation) override;

private:
    HelperClient &m_client;
};

} // namespace orlune
