#include "Orlune/Components/Engine/Probes/Volumes.h"

#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Text.h"

#include <QDir>

namespace orlune::probes {

namespace {

const QString ejectedNamesKey = u"ejectOnSleep.ejectedNames"_s;

bool isExternal(const platform::Volume &volume)
{
    return !volume.hidden && volume.internal == false && volume.local == true;
}

} // namespace

Volumes::Volumes(platform::ExternalVolumes &volumes, UserDefaults &defaults, Clock &clock)
    : m_volumes(volumes)
    , m_defaults(defaults)
    , m_tasks(clock)
{
}

Volumes::~Volumes() = default;

QList<platform::Volume> Volumes::external() const
{
    QList<platform::Volume> found;
    for (const platform::Volume &volume : m_volumes.volumes()) {
        if (volume.isMounted() && isExternal(volume))
            found.append(volume);
    }
    return found;
}

QString Volumes::identifier(const platform::Volume &volume)
{
    if (volume.uuid && !volume.uuid->isEmpty())
        return *volume.uuid;
    return QDir::cleanPath(volume.mountPoint);
}

QList<Volumes::EjectCandidate> Volumes::ejectCandidates(const QSet<QString> &excludedIdentifiers) const
{
    QList<EjectCandidate> candidates;
    for (const platform::Volume &volume : external()) {
        if (!excludedIdentifiers.contains(identifier(volume)))
            candidates.append({volume.device, volume.mountPoint, QDir::cleanPath(volume.mountPoint).section(u'/', -1)});
    }
    return candidates;
}

QCoro::Task<QStringList> Volumes::ejectForSleep(QSet<QString> excludedIdentifiers, StillWanted stillWanted)
{
    const QList<EjectCandidate> candidates = ejectCandidates(excludedIdentifiers);
    if (candidates.isEmpty())
        co_return QStringList();

    platform::ExternalVolumes &volumes = m_volumes;
    const std::optional<bool> backupRunning =
        co_await m_tasks.inBackground([&volumes] { return volumes.isBackupRunning(); });
    if (backupRunning != false) {
        Diagnostics::log(u"eject on sleep skipped: Time Machine running or status unavailable"_s);
        co_return QStringList();
    }

    QStringList failures;
    for (const EjectCandidate &candidate : candidates) {
        if (!stillWanted()) {
            Diagnostics::log(u"eject on sleep stopped: session state changed"_s);
            co_return failures;
        }
        // Named, since this compiler destroys a capturing temporary twice when it is part of an awaited expression.
        const auto eject = [&volumes, device = candidate.device] { return volumes.eject(device); };
        const Result<> ejected = co_await m_tasks.inBackground(eject);
        if (ejected) {
            Diagnostics::log(u"ejected "_s + candidate.name + u" for sleep"_s);
            rememberEjected(candidate.name);
        } else {
            failures.append(candidate.name);
        }
    }
    co_return failures;
}

void Volumes::rememberEjected(const QString &name)
{
    QStringList names = m_defaults.strings(ejectedNamesKey).value_or(QStringList());
    if (names.contains(name))
        return;
    names.append(name);
    m_defaults.setStrings(ejectedNamesKey, names);
}

void Volumes::remountEjectedIfWanted()
{
    const bool wanted = m_defaults.boolean(u"ejectOnSleep.remount"_s).value_or(true);
    const QStringList names = m_defaults.strings(ejectedNamesKey).value_or(QStringList());
    if (names.isEmpty())
        return;
    m_defaults.remove(ejectedNamesKey);
    if (!wanted) {
        Diagnostics::log(u"eject on sleep: "_s + QString::number(names.size()) + u" drive(s) stay ejected by choice"_s);
        return;
    }

    // A name comes from the drive, so it only picks one of the drives that are there; it is never handed on.
    m_tasks.start([this, names]() -> QCoro::Task<> {
        platform::ExternalVolumes &volumes = m_volumes;
        for (const QString &name : names) {
            const QList<platform::Volume> present = volumes.volumes();
            const auto match = std::find_if(present.begin(), present.end(), [&](const platform::Volume &volume) {
                return !volume.isMounted() && isExternal(volume) && volume.name == name;
            });
            Result<> mounted = Failure{u"no such drive is connected"_s};
            if (match != present.end()) {
                const auto mount = [&volumes, device = match->device] { return volumes.mount(device); };
                mounted = co_await m_tasks.inBackground(mount);
            }
            Diagnostics::log(u"remount "_s + name + (mounted ? u": ok"_s : u": failed"_s));
        }
    });
}

} // namespace orlune::probes
