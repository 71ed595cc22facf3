#include "Orlune/Components/Engine/Neighbours/ProtectedSettings.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

const QSet<QString> &ProtectedComponentPolicy::sessionScoped()
{
    static const QSet<QString> ids{u"lowPowerWhileClosed"_s, u"fanBoost"_s, u"passwordAfterClose"_s};
    return ids;
}

const QSet<QString> &ProtectedComponentPolicy::persistent()
{
    static const QSet<QString> ids{u"homeServer"_s, u"stayOffWhenOpened"_s, u"sleepMeansSleep"_s};
    return ids;
}

bool ProtectedComponentPolicy::isProtected(const QString &componentID)
{
    return sessionScoped().contains(componentID) || persistent().contains(componentID);
}

void ProtectedSettings::refuse(const QString &componentID, const QString &reason)
{
    const QString trimmed = reason.trimmed();
    const QString sentence = trimmed.isEmpty() ? u"the privileged helper refused without a reason"_s : trimmed;
    m_reasons.insert(componentID, sentence);
    Diagnostics::log(u"component "_s + componentID + u" cannot be enabled: "_s + sentence);
}

QCoro::Task<bool> UnprotectedSettings::gateEnablement(QString componentID)
{
    refuse(componentID, u"the privileged helper is not installed"_s);
    co_return false;
}

} // namespace orlune
