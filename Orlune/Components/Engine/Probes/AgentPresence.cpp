#include "Orlune/Components/Engine/Probes/AgentPresence.h"

#include "Shared/Foundation/Text.h"

namespace orlune::probes {

const QSet<QString> AgentPresence::hostBundleIDs = {
    u"com.apple.Terminal"_s,
    u"com.googlecode.iterm2"_s,
    u"dev.warp.Warp-Stable"_s,
    u"com.mitchellh.ghostty"_s,
    u"com.github.wez.wezterm"_s,
    u"net.kovidgoyal.kitty"_s,
    u"org.alacritty"_s,
    u"com.panic.Prompt3"_s,
    u"co.zeit.hyper"_s,
    u"org.tabby"_s,
    u"com.microsoft.VSCode"_s,
    u"com.todesktop.230313mzl4w4u92"_s,
    u"com.exafunction.windsurf"_s,
    u"dev.zed.Zed"_s,
    u"com.apple.dt.Xcode"_s,
    u"com.jetbrains.intellij"_s,
    u"com.jetbrains.pycharm"_s,
};

AgentPresence::Ancestors AgentPresence::ancestors(int pid) const
{
    Ancestors found;
    if (pid <= 0)
        return found;
    for (int current = pid;;) {
        const std::optional<int> parent = m_processes->parentOf(current);
        if (!parent)
            return found;
        if (*parent < 2 || *parent == pid || found.pids.contains(*parent)) {
            found.complete = true;
            return found;
        }
        found.pids.append(*parent);
        if (found.pids.size() >= longestChain)
            return found;
        current = *parent;
    }
}

bool AgentPresence::isFrontmost(int agentPid) const
{
    const std::optional<platform::Applications::Running> front = m_applications.frontmost();
    if (!front)
        return false;
    const Ancestors chain = ancestors(agentPid);
    if (chain.pids.contains(front->pid))
        return true;
    return !chain.complete && hostBundleIDs.contains(front->bundleId);
}

} // namespace orlune::probes
