#include "Orlune/Components/Engine/Neighbours/ProtectedSettings.h"

#include "Shared/Foundation/Text.h"

namespace orlune {

QCoro::Task<bool> UnprotectedSettings::gateEnablement(QString componentID)
{
    refuse(componentID, u"the privileged helper is not installed"_s);
    co_return false;
}

} // namespace orlune
