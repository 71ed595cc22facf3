#pragma once

#include "Platform/CachedRead.h"
#include "Platform/Processes/ProcessList.h"
#include "Platform/Session/Applications.h"

#include <QSet>

#include <memory>

namespace orlune {
class UserDefaults;
} // namespace orlune

namespace orlune::probes {

/// The transfers, backups and encodes that count as jobs still running.
class WorkProcesses {
public:
    /// In the order they are looked for.
    static const QStringList jobNames;

    WorkProcesses(Clock &clock, std::shared_ptr<platform::ProcessList> processes, platform::Applications &applications,
                  const UserDefaults &defaults);

    /// The process ids, as decimal text, of the job processes and of the applications chosen in
    /// "finishJobsThenSleep.bundleIDs". Never waits.
    QSet<QString> currentIDs();

    /// The ids of the job processes among these.
    static QSet<QString> jobIDs(const QList<platform::ListedProcess> &processes);

    /// The applications that run now, from the last look.
    QList<platform::Applications::Running> runningApplications() { return m_applications.value(); }

private:
    const UserDefaults &m_defaults;
    CachedRead<QList<platform::ListedProcess>> m_processes;
    CachedRead<QList<platform::Applications::Running>> m_applications;
};

} // namespace orlune::probes
