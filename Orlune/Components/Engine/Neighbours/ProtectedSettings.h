#pragma once

#include "Orlune/Protected/ProtectedSettings.h"

namespace orlune {

/// Without a helper nothing is ever applied, so there is nothing to restore, and every enable is refused.
class UnprotectedSettings final : public ProtectedSettings {
public:
    QCoro::Task<bool> gateEnablement(QString componentID) override;
    void restore(const QString &, const QString &) override { }
    void applyPersistent(const QSet<QString> &) override { }
    void startSessionApplication() override { }
    void restoreSessionScoped(const QString &, const QSet<QString> &) override { }
    QCoro::Task<> bootstrap() override { co_return; }
    void beginShutdown() override { }
    QCoro::Task<bool> awaitShutdownRestoration(double) override { co_return true; }
};

} // namespace orlune
