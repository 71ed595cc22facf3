#include "Platform/Simulated/Services/SimulatedLoginItem.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Text.h"

namespace orlune::platform {

LoginItemService::Status SimulatedLoginItem::status() const
{
    const QString status = m_mac.value(u"loginItem").toString();
    if (status == u"enabled")
        return Status::enabled;
    return status == u"requiresApproval" ? Status::requiresApproval : Status::notRegistered;
}

Result<> SimulatedLoginItem::registerItem()
{
    const bool needsApproval = m_mac.value(u"loginItemNeedsApproval").toBool();
    return change(u"loginItem.register"_s, needsApproval ? u"requiresApproval"_s : u"enabled"_s);
}

Result<> SimulatedLoginItem::unregisterItem()
{
    return change(u"loginItem.unregister"_s, u"notRegistered"_s);
}

Result<> SimulatedLoginItem::change(const QString &call, const QString &newStatus)
{
    if (m_mac.fails(call))
        return Failure{u"The operation was not permitted."_s};
    m_mac.set(u"loginItem"_s, newStatus);
    m_mac.record(call);
    return {};
}

} // namespace orlune::platform
