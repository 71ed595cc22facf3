#include "Orlune/Components/Engine/Probes/WorkProcesses.h"

#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Text.h"

namespace orlune::probes {

const QStringList WorkProcesses::jobNames = {u"curl"_s,    u"wget"_s,   u"rsync"_s,  u"scp"_s,          u"sftp"_s,
                                             u"backupd"_s, u"aria2c"_s, u"ffmpeg"_s, u"handbrakecli"_s, u"ditto"_s};

WorkProcesses::WorkProcesses(Clock &clock, std::shared_ptr<platform::ProcessList> processes,
                             platform::Applications &applications, const UserDefaults &defaults)
    : m_defaults(defaults)
    , m_processes(clock,
                  [processes = std::move(processes)] {
                      return processes->processes().value_or(QList<platform::ListedProcess>());
                  })
    , m_applications(clock, [&applications] { return applications.running(); })
{
}

QSet<QString> WorkProcesses::currentIDs()
{
    QSet<QString> ids = jobIDs(m_processes.value());
    const QStringList chosen = m_defaults.strings(u"finishJobsThenSleep.bundleIDs"_s).value_or(QStringList());
    if (!chosen.isEmpty()) {
        for (const platform::Applications::Running &application : m_applications.value()) {
            if (chosen.contains(application.bundleId))
                ids.insert(QString::number(application.pid));
        }
    }
    return ids;
}

QSet<QString> WorkProcesses::jobIDs(const QList<platform::ListedProcess> &processes)
{
    QSet<QString> ids;
    for (const platform::ListedProcess &process : processes) {
        // A job that rewrites its first argument is still known by the kernel's name of it.
        const QString name = process.command.section(u'/', -1).toLower();
        const bool isJob = jobNames.contains(name) || jobNames.contains(process.kernelName.toLower());
        if (process.pid > 0 && isJob)
            ids.insert(QString::number(process.pid));
    }
    return ids;
}

} // namespace orlune::probes
