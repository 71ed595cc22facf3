#pragma once

#include "Orlune/Protected/ProtectedComponentPolicy.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>

namespace orlune {

/// Applies and restores the protected components' settings through the helper.
class ProtectedSettings {
public:
    virtual ~ProtectedSettings() = default;

    /// Whether the helper can take the component on. A refusal is recorded, as `refuse` does.
    virtual QCoro::Task<bool> gateEnablement(QString componentID) = 0;
    void refuse(const QString &componentID, const QString &reason);
    /// The last refusal for each component.
    const QHash<QString, QString> &lastEnablementReason() const { return m_reasons; }

    virtual void restore(const QString &componentID, const QString &reason) = 0;
    /// The persistent plan of the enabled set, less what is applied or under way.
    virtual void applyPersistent(const QSet<QString> &enabled) = 0;
    /// The pending session plan, when a closed, armed session needs it.
    virtual void startSessionApplication() = 0;
    virtual void restoreSessionScoped(const QString &reason, const QSet<QString> &excluding) = 0;

    virtual QCoro::Task<> bootstrap() = 0;
    virtual void beginShutdown() = 0;
    /// True when what `beginShutdown` started has finished in time.
    virtual QCoro::Task<bool> awaitShutdownRestoration(double seconds) = 0;

private:
    QHash<QString, QString> m_reasons;
};

/// The controllers that follow the lid for two of the helper's components.
class LidFollower {
public:
    virtual ~LidFollower() = default;

    virtual void lidDidClose() { }
    virtual void lidDidOpen() { }
    virtual void didWake() { }
    virtual void didDisable() { }
    virtual void didQuit() { }
};

/// Touch ID off after the lid closes, and back after the next unlock.
class PasswordAfterClose : public LidFollower {
public:
    virtual void tick() { }
};

/// Sleeps until an agent's usage limit resets.
class SleepUntilReset : public LidFollower {
public:
    virtual void start() { }
};

} // namespace orlune
