#pragma once

#include "OrluneHelper/Wakes/WakeStore.h"
#include "Platform/Services/HelperHost.h"

#include <QMap>

#include <functional>

namespace orlune::helper {

using WakeCommandResult = platform::CommandResult;

struct WakeOutcome {
    static WakeOutcome failure(QString message) { return {false, std::move(message), {}}; }

    bool ok = false;
    QString message;
    QMap<QString, QString> details;
};

/// Schedules, cancels and lists the wakes this helper owns. Nothing counts as done until pmset's own listing shows it.
class WakeScheduler {
public:
    using Run = std::function<WakeCommandResult(const QString &path, const QStringList &arguments)>;

    WakeScheduler(WakeStore store, std::function<double()> now, Run run)
        : m_store(std::move(store))
        , m_now(std::move(now))
        , m_run(std::move(run))
    {
    }

    WakeOutcome schedule(std::optional<double> dateValue, const QString &createdBy);
    WakeOutcome cancel(std::optional<double> dateValue);
    WakeOutcome list();

private:
    WakeCommandResult probe() { return m_run(pmsetPath, {QStringLiteral("-g"), QStringLiteral("sched")}); }
    WakeOutcome failureAfterDiscarding(const WakeEntry &entry, const QString &message);
    WakeOutcome finishCancellation(const WakeEntry &entry, const QString &message);

    inline static const QString pmsetPath = QStringLiteral("/usr/bin/pmset");

    WakeStore m_store;
    std::function<double()> m_now;
    Run m_run;
};

} // namespace orlune::helper
