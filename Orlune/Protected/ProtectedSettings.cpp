#include "Orlune/Protected/ProtectedSettings.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

void ProtectedSettings::refuse(const QString &componentID, const QString &reason)
{
    const QString trimmed = reason.trimmed();
    const QString sentence = trimmed.isEmpty() ? u"the privileged helper refused without a reason"_s : trimmed;
    m_reasons.insert(componentID, sentence);
    Diagnostics::log(u"component "_s + componentID + u" cannot be enabled: "_s + sentence);
}

} // namespace orlune
