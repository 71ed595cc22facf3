#include "Orlune/Agents/AgentScanner.h"

#include "Orlune/Agents/Sessions/AgentTaskCorrelation.h"
#include "Orlune/Agents/Sessions/OpenCodeSessionState.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

constexpr Seconds appStartupGrace = 45s;
constexpr Seconds adoptedSessionFreshness = 600s;
constexpr Seconds permissionDelay = 3s;

// Desktop apps whose state is that of their command-line agent's newest session.
std::optional<QString> commandLineSibling(const QString &provider)
{
    if (provider == u"Codex App")
        return u"Codex"_s;
    if (provider == u"Claude")
        return u"Claude Code"_s;
    return std::nullopt;
}

/// What the session index knows fills what the transcript left open, and names the thread.
void completeFromRegistry(AgentSessionSnapshot &session, const std::optional<ClaudeRegistryRecord> &record,
                          const QString &provider)
{
    if (record) {
        if (!session.sessionID)
            session.sessionID = record->sessionID;
        if (!session.cwd)
            session.cwd = record->cwd;
        if (!session.host)
            session.host = record->host;
        if (!session.updatedAt)
            session.updatedAt = record->statusUpdatedAt;
    }
    const AgentDisplayName name = ClaudeSessionRegistry::displayName(provider, record, session.sessionID, session.cwd);
    session.name = name.name;
    session.nameSource = name.source;
}

bool keepsDatabase(const AgentProcessDescriptor &candidate)
{
    return candidate.provider == u"OpenCode" || candidate.provider == u"Kilo";
}

/// Which sessions of its database are the candidate's, among those of the other processes that share it.
OpenCodeSessionState::SessionFilter sessionsOf(const AgentProcessDescriptor &candidate,
                                               const QList<AgentProcessDescriptor> &candidates,
                                               const QHash<qint32, AgentScanner::Database> &databases)
{
    OpenCodeSessionState::SessionFilter filter{.cwd = candidate.isApp ? std::nullopt : candidate.cwd,
                                               .since = candidate.startedAt};
    // Of two started at once, the lower pid counts as the first.
    const auto startsBefore = [](const AgentProcessDescriptor &one, const AgentProcessDescriptor &other) {
        return std::pair(*one.startedAt, one.pid) < std::pair(*other.startedAt, other.pid);
    };
    const QString database = databases.value(candidate.pid).path;
    for (const AgentProcessDescriptor &other : candidates) {
        if (other.pid == candidate.pid || other.provider != candidate.provider)
            continue;
        // The folders of its other processes belong to their own sessions.
        if (other.cwd && *other.cwd != u"/")
            filter.excluding.append(*other.cwd);
        const bool sameFolder = filter.cwd && *filter.cwd != u"/" && other.cwd == filter.cwd && !other.isApp;
        if (!sameFolder || !candidate.startedAt || !other.startedAt || databases.value(other.pid).path != database)
            continue;
        if (startsBefore(other, candidate))
            filter.createdFrom = candidate.startedAt;
        else if (!filter.createdBefore || *other.startedAt < *filter.createdBefore)
            filter.createdBefore = other.startedAt;
    }
    return filter;
}

} // namespace

AgentScanner::AgentScanner(std::shared_ptr<platform::ProcessList> machine, QString home,
                           QProcessEnvironment environment)
    : m_machine(std::move(machine))
    , m_home(std::move(home))
    , m_environment(environment)
    , m_apps(m_machine, m_home)
{
}

QList<AgentThread> AgentScanner::scan(Date now)
{
    const std::scoped_lock lock(m_scanning);
    const QList<AgentProcessDescriptor> found = candidates(now);
    if (found.isEmpty())
        return {};

    const QList<AgentSessionSnapshot> snapshots = m_sessionFiles.snapshots(m_home, found, m_environment);
    const bool claudeRuns =
        std::ranges::any_of(found, [](const auto &process) { return process.provider == u"Claude Code"; });
    const ClaudeRegistrySnapshot registry = claudeRuns
        ? ClaudeSessionRegistry::load(
            ClaudeSessionRegistry::candidateRoots(m_home, m_machine->applicationSupport(), m_environment))
        : ClaudeRegistrySnapshot();
    const QSet<qint32> busy = busyCandidates(found);
    const QHash<qint32, Database> stores = databases(found);
    const QHash<qint32, OpenCodeSessionState::Reading> stored = sessions(found, stores);
    const AgentBackgroundScanner::ProcessTree tree = treeIfNeeded(found, stores);

    const Inputs inputs{snapshots, found, registry, busy, tree, stores, stored};
    QList<AgentThread> threads;
    for (const AgentProcessDescriptor &candidate : found)
        threads.append(decide(candidate, inputs, now));
    std::ranges::stable_sort(threads, {}, &AgentThread::id);
    return threads;
}

QList<AgentProcessDescriptor> AgentScanner::candidates(Date now)
{
    const std::optional<QList<platform::ListedProcess>> listing = m_machine->processes();
    if (!listing)
        return {};
    QList<AgentProcessDescriptor> found = AgentBackgroundScanner::distinct(
        AgentBackgroundScanner::parseProcesses(*listing, now, *m_machine, &m_recognised));
    // The lowest pids, which are the longest-running agents as often as not.
    if (found.size() > AgentBackgroundScanner::processLimit)
        found.resize(AgentBackgroundScanner::processLimit);
    for (AgentProcessDescriptor &candidate : found) {
        candidate.parentPID.reset();
        candidate.isLauncher = false;
        if (!candidate.sessionID)
            candidate.cwd = m_machine->workingDirectory(candidate.pid);
    }
    return found;
}

QSet<qint32> AgentScanner::busyCandidates(const QList<AgentProcessDescriptor> &candidates)
{
    QList<qint32> pids;
    QHash<qint32, QString> apps;
    QHash<qint32, QString> bundles;
    for (const AgentProcessDescriptor &candidate : candidates) {
        if (AgentProcessDescriptor::processOnlyProviderNames().contains(candidate.provider))
            pids.append(candidate.pid);
        if (candidate.isApp) {
            apps.insert(candidate.pid, candidate.appName.value_or(QString()));
            if (candidate.bundle)
                bundles.insert(candidate.pid, *candidate.bundle);
        }
    }
    if (pids.isEmpty())
        return {};
    return AgentBackgroundScanner::busyAgents(pids, m_machine->usage().value_or(QList<platform::ProcessUsage>()), apps,
                                              bundles);
}

QHash<qint32, AgentScanner::Database> AgentScanner::databases(const QList<AgentProcessDescriptor> &candidates)
{
    QHash<qint32, Database> found;
    for (const AgentProcessDescriptor &candidate : candidates) {
        if (!keepsDatabase(candidate))
            continue;
        // A tool started with its data folder moved writes there, whatever Orlune was started with.
        const std::optional<QHash<QString, QString>> environment =
            m_machine->environment(candidate.pid, {OpenCodeSessionState::dataHomeVariable});
        const QStringList folders = OpenCodeSessionState::dataFolders(m_home, m_environment, environment);
        if (const std::optional<QString> database = OpenCodeSessionState::database(candidate.provider, folders))
            found.insert(candidate.pid, {*database, environment.has_value()});
    }
    return found;
}

QHash<qint32, OpenCodeSessionState::Reading> AgentScanner::sessions(const QList<AgentProcessDescriptor> &candidates,
                                                                    const QHash<qint32, Database> &databases)
{
    QHash<QString, OpenCodeDatabases::Processes> byDatabase;
    for (const AgentProcessDescriptor &candidate : candidates)
        if (const auto database = databases.constFind(candidate.pid); database != databases.cend())
            byDatabase[database->path].append({candidate.pid, sessionsOf(candidate, candidates, databases)});
    QHash<qint32, OpenCodeSessionState::Reading> found;
    for (auto database = byDatabase.cbegin(); database != byDatabase.cend(); ++database)
        if (const auto read = m_databases.read(database.key(), database.value()))
            found.insert(*read);
    return found;
}

AgentBackgroundScanner::ProcessTree AgentScanner::treeIfNeeded(const QList<AgentProcessDescriptor> &candidates,
                                                               const QHash<qint32, Database> &databases)
{
    const auto needsTree = [&](const AgentProcessDescriptor &candidate) {
        return candidate.provider == u"Codex App" || databases.contains(candidate.pid);
    };
    if (std::ranges::none_of(candidates, needsTree))
        return {};
    return AgentBackgroundScanner::ProcessTree::from(m_machine->tree().value_or(QList<platform::ProcessParent>()));
}

AgentThread AgentScanner::decide(const AgentProcessDescriptor &candidate, const Inputs &inputs, Date now)
{
    const AgentTaskCorrelation::Correlation correlated =
        AgentTaskCorrelation::correlation(candidate, inputs.snapshots, inputs.candidates);
    AgentSessionSnapshot session = correlated.session.value_or(AgentSessionSnapshot{.provider = candidate.provider});
    if (!session.sessionID)
        session.sessionID = candidate.sessionID;
    if (!session.cwd)
        session.cwd = candidate.cwd;
    const std::optional<ClaudeRegistryRecord> record =
        ClaudeSessionRegistry::record(candidate, session.sessionID, inputs.registry);
    completeFromRegistry(session, record, candidate.provider);

    AgentTaskState state = correlated.state;
    // A transcript's own state is never overridden by the index.
    if (state == AgentTaskState::unknown && record)
        if (const std::optional<AgentTaskState> claim = ClaudeSessionRegistry::claimedState(*record, candidate))
            state = *claim;

    if (AgentProcessDescriptor::processOnlyProviderNames().contains(candidate.provider))
        state = inputs.busy.contains(candidate.pid) ? AgentTaskState::working : AgentTaskState::unknown;
    if (candidate.isApp && candidate.startedAt && now - *candidate.startedAt < appStartupGrace)
        state = AgentTaskState::unknown;
    const std::optional<QString> sibling = commandLineSibling(candidate.provider);
    if (sibling)
        state = AgentTaskState::unknown;
    if (const std::optional<AgentTaskState> stored = databaseState(candidate, inputs, now))
        state = *stored;
    if (candidate.isApp)
        if (const auto read = m_apps.read(candidate.provider, candidate.startedAt, candidate.pid, now))
            state = *read;
    if (sibling) {
        const std::optional<AgentSessionSnapshot> adopted =
            AgentSessionState::newest(inputs.snapshots, *sibling, candidate.startedAt, now, adoptedSessionFreshness);
        if (adopted && adopted->state != AgentTaskState::unknown)
            state = adopted->state;
    }
    if (candidate.provider == u"Codex App" && state == AgentTaskState::unknown && inputs.tree.runsShell(candidate.pid))
        state = AgentTaskState::working;

    return AgentThread{.id = AgentThread::makeID(candidate.provider, candidate.pid),
                       .provider = candidate.provider,
                       .pid = candidate.pid,
                       .state = state,
                       .displayName = session.name,
                       .host = session.host,
                       .sessionID = session.sessionID,
                       .activity = session.activity,
                       .updatedAt = session.updatedAt,
                       .isApp = candidate.isApp};
}

std::optional<AgentTaskState> AgentScanner::databaseState(const AgentProcessDescriptor &candidate, const Inputs &inputs,
                                                          Date now)
{
    const auto reading = inputs.sessions.constFind(candidate.pid);
    if (reading == inputs.sessions.cend())
        return std::nullopt;
    // A database that is only the likeliest place may hold none of this process's sessions however hard it works.
    if (!reading->hasSession && !inputs.databases.value(candidate.pid).isItsOwn)
        return std::nullopt;
    return OpenCodeSessionState::state(*reading, inputs.tree.hasWorkingChild(candidate.pid), now, permissionDelay);
}

} // namespace orlune
