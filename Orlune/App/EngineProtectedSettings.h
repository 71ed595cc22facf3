#pragma once

#include "Orlune/Components/Engine/Neighbours/ProtectedSettings.h"

#include <functional>

namespace orlune {

class PowerEngine;
class ProtectedComponents;
class UserDefaults;

/// The protected components as the component engine sees them: what it asks for, by the enabled set and the machine.
class EngineProtectedSettings final : public ProtectedSettings {
public:
    EngineProtectedSettings(ProtectedComponents &components, PowerEngine &power, UserDefaults &defaults,
                            std::function<QSet<QString>()> enabledIDs);

    QCoro::Task<bool> gateEnablement(QString componentID) override;
    void restore(const QString &componentID, const QString &reason) override;
    void applyPersistent(const QSet<QString> &enabled) override;
    void startSessionApplication() override;
    void restoreSessionScoped(const QString &reason, const QSet<QString> &excluding) override;
    QCoro::Task<> bootstrap() override { co_return; }
    void beginShutdown() override { m_shuttingDown = true; }
    QCoro::Task<bool> awaitShutdownRestoration(double seconds) override;

private:
    void apply(const QSet<QString> &ids);

    ProtectedComponents &m_components;
    PowerEngine &m_power;
    UserDefaults &m_defaults;
    std::function<QSet<QString>()> m_enabledIDs;
    bool m_shuttingDown = false;
};

} // namespace orlune
