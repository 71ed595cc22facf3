#include "Orlune/App/EngineProtectedSettings.h"

#include "Orlune/Power/PowerEngine.h"
#include "Orlune/Protected/ProtectedComponents.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

EngineProtectedSettings::EngineProtectedSettings(ProtectedComponents &components, PowerEngine &power,
                                                 UserDefaults &defaults, std::function<QSet<QString>()> enabledIDs)
    : m_components(components)
    , m_power(power)
    , m_defaults(defaults)
    , m_enabledIDs(std::move(enabledIDs))
{
}

QCoro::Task<bool> EngineProtectedSettings::gateEnablement(QString componentID)
{
    const HelperClient::Capability capability = co_await m_components.capability(componentID);
    if (!capability.supported)
        refuse(componentID, capability.reason);
    co_return capability.supported;
}

void EngineProtectedSettings::restore(const QString &componentID, const QString &reason)
{
    m_components.restore(componentID, reason);
}

void EngineProtectedSettings::apply(const QSet<QString> &ids)
{
    if (m_shuttingDown)
        return;
    const int fanPercent = m_defaults.value(u"fanBoost.percent"_s).toInt(100);
    for (const QString &id : ids) {
        if (const auto plan = ProtectedPlan::forComponent(id, m_power.onBattery(), fanPercent))
            m_components.apply(*plan);
    }
}

void EngineProtectedSettings::applyPersistent(const QSet<QString> &enabled)
{
    apply(enabled & ProtectedComponentPolicy::persistent());
}

void EngineProtectedSettings::startSessionApplication()
{
    if (m_power.isArmed() && m_power.lidClosed())
        apply(m_enabledIDs() & ProtectedComponentPolicy::sessionScoped());
}

void EngineProtectedSettings::restoreSessionScoped(const QString &reason, const QSet<QString> &excluding)
{
    m_components.restoreAll(ProtectedComponentPolicy::sessionScoped(), reason, excluding);
}

QCoro::Task<bool> EngineProtectedSettings::awaitShutdownRestoration(double seconds)
{
    const bool idle = co_await m_components.awaitIdle(Seconds(seconds));
    co_return idle;
}

} // namespace orlune
