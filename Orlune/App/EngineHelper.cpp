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
    const HelperChannel::Capability answer = co_await capability(*known);
    co_return Capability{answer.supported, answer.reason};
}

QCoro::Task<HelperChannel::Capability> EngineHelper::capability(HelperOperation operation)
{
    const HelperClient::Capability answer = co_await m_client.capability(operation);
    co_return HelperChannel::Capability{answer.supported, answer.reason};
}

QCoro::Task<HelperReply> EngineHelper::perform(HelperRequest request, Seconds timeout)
{
    HelperReply reply = co_await m_client.perform(std::move(request), timeout);
    co_return reply;
}

} // namespace orlune
