#include "Orlune/Components/Engine/Neighbours/HelperInstallation.h"

#include "Shared/Foundation/Text.h"

namespace orlune {

QCoro::Task<Result<>> AbsentHelper::install()
{
    co_return Failure{u"This build of Orlune has no privileged helper to install."_s};
}

QCoro::Task<HelperInstallation::Capability> AbsentHelper::capability(QString)
{
    co_return Capability{false, u"the privileged helper is not installed"_s};
}

QCoro::Task<HelperChannel::Capability> AbsentHelper::capability(HelperOperation)
{
    co_return HelperChannel::Capability{false, u"the privileged helper is not installed"_s};
}

QCoro::Task<HelperReply> AbsentHelper::perform(HelperRequest request, Seconds)
{
    co_return HelperReply::failure(request.id, u"The privileged helper is not installed; nothing was changed."_s);
}

} // namespace orlune
