#include "Orlune/App/EngineHelper.h"

#include "Orlune/HelperClient/HelperClient.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

HelperInstallation::State EngineHelper::installState() const
{
    switch (m_client.installState()) {
    case HelperClient::InstallState::installed:
        return State::installed;
    case HelperClient::InstallState::requiresApproval:
        return State::requiresApproval;
    case HelperClient::InstallState::notInstalled:
        return State::notInstalled;
    case HelperClient::InstallState::failed:
        return State::failed;
    }
    return State::failed;
}

void EngineHelper::refreshInstallState()
{
    m_client.refreshInstallState();
}

QCoro::Task<bool> EngineHelper::isReachable()
{
    const bool reachable = co_await m_client.isReachable();
    co_return reachable;
}

QCoro::Task<Result<>> EngineHelper::install()
{
    Result<> installed = co_await m_client.install();
    co_return installed;
}

QCoro::Task<HelperInstallation::Capability> EngineHelper::capability(QString operation)
{
    const auto known = HelperOperations::fromRawValue(operation);
    if (!known)
        co_return Capability{false, u"the privileged helper knows no operation "_s + operation};
    const HelperClient::Capability answer = co_await m_client.capability(*known);
    co_return Capability{answer.supported, answer.reason};
}

} // namespace orlune
