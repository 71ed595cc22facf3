#include "Orlune/Components/Engine/Facts/Unavailable.h"

#include "Shared/Foundation/Text.h"

namespace orlune {

QString NoLidAccessories::cleaningLockFailureReason() const
{
    return u"Input cannot be locked on this machine."_s;
}

} // namespace orlune
