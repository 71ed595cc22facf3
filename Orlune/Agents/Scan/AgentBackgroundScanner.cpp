#include "Orlune/Agents/Scan/AgentBackgroundScanner.h"

#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

std::optional<ProcessRecognition> recognise(const platform::ListedProcess &process,
                                            const platform::ProcessList &machine)
{
    // The name that a process gives itself is the tool's only where the kernel's name of the file that it ran (cut
    // short at 15 characters) agrees; `exec -a` gives any program any name. A runtime is known by its script instead.
    const bool kernelAgrees =
        process.kernelName.isEmpty() || process.command.section(u'/', -1).startsWith(process.kernelName);
    std::optional<ProcessRecognition> recognised =
        AgentRecognition::recognize(ProcessLine::make(process.command, process.arguments), machine);
    if (recognised && !kernelAgrees && !recognised->isLauncher)
        recognised.reset();
    // A tool installed as a script runs under its interpreter's name, and the kernel's name is the script's.
    if (!recognised && !kernelAgrees)
        recognised = AgentRecognition::recognize(ProcessLine::make(process.kernelName, process.arguments), machine);
    return recognised;
}

std::optional<ProcessRecognition> recognise(const platform::ListedProcess &process,
                                            const platform::ProcessList &machine,
                                            const AgentBackgroundScanner::RecognitionMemory &before,
                                            AgentBackgroundScanner::RecognitionMemory &now)
{
    const auto known = before.constFind(process.pid);
    const bool unchanged = known != before.cend() && known->command == process.command
        && known->kernelName == process.kernelName && known->arguments == process.arguments;
    std::optional<ProcessRecognition> recognised = unchanged ? known->recognition : recognise(process, machine);
    now.insert(process.pid, {process.command, process.kernelName, process.arguments, recognised});
    return recognised;
}

} // namespace

QList<AgentProcessDescriptor> AgentBackgroundScanner::parseProcesses(const QList<platform::ListedProcess> &listing,
                                                                     Date now, const platform::ProcessList &machine,
                                                                     RecognitionMemory *memory)
{
    RecognitionMemory remembered;
    if (memory)
        remembered.reserve(listing.size());
    QList<AgentProcessDescriptor> found;
    for (const platform::ListedProcess &process : listing) {
        if (process.pid < 1)
            continue;
        const std::optional<ProcessRecognition> recognised =
            memory ? recognise(process, machine, *memory, remembered) : recognise(process, machine);
        if (!recognised)
            continue;
        found.append({.pid = process.pid,
                      .provider = recognised->provider,
                      .sessionID = recognised->sessionID,
                      .cwd = std::nullopt,
                      .startedAt = now - Seconds(process.elapsedSeconds),
                      .parentPID = process.parentPid,
                      .isLauncher = recognised->isLauncher,
                      .isApp = recognised->isApp,
                      .appName = recognised->appName,
                      .bundle = recognised->bundle});
    }
    if (memory)
        *memory = std::move(remembered);
    std::ranges::stable_sort(found, {}, &AgentProcessDescriptor::pid);
    return found;
}

QList<AgentProcessDescriptor> AgentBackgroundScanner::distinct(const QList<AgentProcessDescriptor> &processes)
{
    QHash<qint32, const AgentProcessDescriptor *> byPid;
    for (const AgentProcessDescriptor &process : processes)
        byPid.insert(process.pid, &process);
    // The parent when it is a process of the same tool, and like this one an app or not.
    const auto sameAgentAbove = [&](const AgentProcessDescriptor &process) -> const AgentProcessDescriptor * {
        const AgentProcessDescriptor *above = process.parentPID ? byPid.value(*process.parentPID) : nullptr;
        return above && above->provider == process.provider && above->isApp == process.isApp ? above : nullptr;
    };
    // A launcher gives way to the agent that it runs. Any other agent process stands for the processes of its tool
    // below it, such as a hub that it started, whose work it may do itself: its tree holds both.
    const auto belowItsAgent = [&](const AgentProcessDescriptor &process) {
        const AgentProcessDescriptor *above = sameAgentAbove(process);
        for (qsizetype steps = 0; above && steps < processes.size(); ++steps) {
            if (!above->isLauncher)
                return true;
            above = sameAgentAbove(*above);
        }
        return false;
    };
    QList<AgentProcessDescriptor> kept;
    for (const AgentProcessDescriptor &process : processes) {
        const bool wrapsAgent = process.isLauncher && std::ranges::any_of(processes, [&](const auto &other) {
                                    return other.parentPID == process.pid && other.provider == process.provider;
                                });
        if (!wrapsAgent && !belowItsAgent(process))
            kept.append(process);
    }
    return kept;
}

QSet<qint32> AgentBackgroundScanner::busyAgents(const QList<qint32> &pids, const QList<platform::ProcessUsage> &usage,
                                                const QHash<qint32, QString> &apps,
                                                const QHash<qint32, QString> &bundles, double threshold)
{
    QHash<qint32, double> cpu;
    QHash<qint32, QList<qint32>> children;
    QHash<qint32, QString> commands;
    for (const platform::ProcessUsage &process : usage) {
        cpu.insert(process.pid, process.cpuPercent);
        children[process.parentPid].append(process.pid);
        if (!process.command.isEmpty())
            commands.insert(process.pid, process.command);
    }

    QSet<qint32> busy;
    for (const qint32 root : pids) {
        const bool isApp = apps.contains(root);
        const QString appName = apps.value(root);
        const QString rootCommand = commands.value(root);
        const QString bundle =
            bundles.value(root, rootCommand.isEmpty() ? QString() : AgentRecognition::bundlePrefix(rootCommand));
        const auto ownProcess = [&](qint32 pid) {
            if (pid == root)
                return true;
            const QString command = commands.value(pid);
            if (!bundle.isEmpty() && !command.isEmpty() && command.startsWith(bundle))
                return true;
            return !appName.isEmpty()
                && (command.startsWith(appName + u" Helper"_s) || command.startsWith(appName + u':'));
        };
        double sum = 0;
        QList<qint32> stack{root};
        QSet<qint32> visited;
        while (!stack.isEmpty()) {
            const qint32 pid = stack.takeLast();
            if (visited.size() >= treeLimit)
                break;
            if (visited.contains(pid))
                continue;
            visited.insert(pid);
            if (!isApp || !ownProcess(pid))
                sum += cpu.value(pid, 0);
            stack.append(children.value(pid));
        }
        if (sum >= threshold)
            busy.insert(root);
    }
    return busy;
}

AgentBackgroundScanner::ProcessTree
AgentBackgroundScanner::ProcessTree::from(const QList<platform::ProcessParent> &listing)
{
    ProcessTree tree;
    for (const platform::ProcessParent &process : listing) {
        tree.children[process.parentPid].append(process.pid);
        tree.commands.insert(process.pid, process.command.toLower());
    }
    return tree;
}

bool AgentBackgroundScanner::ProcessTree::runsShell(qint32 pid) const
{
    return anyBelow(
        pid, [](const QString &command) { return AgentRecognition::shells().contains(command.section(u'/', -1)); });
}

bool AgentBackgroundScanner::ProcessTree::hasWorkingChild(qint32 pid) const
{
    return anyBelow(
        pid, [](const QString &command) { return !command.contains(u"opencode") && !command.contains(u"kilo"); });
}

bool AgentBackgroundScanner::ProcessTree::anyBelow(qint32 pid,
                                                   const std::function<bool(const QString &command)> &matches) const
{
    QList<qint32> stack = children.value(pid);
    QSet<qint32> visited;
    while (!stack.isEmpty()) {
        const qint32 next = stack.takeLast();
        if (visited.contains(next))
            return false;
        visited.insert(next);
        if (matches(commands.value(next)))
            return true;
        stack.append(children.value(next));
    }
    return false;
}

} // namespace orlune
