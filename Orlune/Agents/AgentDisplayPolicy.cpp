#include "Orlune/Agents/AgentDisplayPolicy.h"

#include "Orlune/Agents/Scan/AgentProcessDescriptor.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

constexpr std::pair<DisplayToolKind, QStringView> rawValues[] = {
    {DisplayToolKind::screen, u"screen"},
    {DisplayToolKind::browser, u"browser"},
    {DisplayToolKind::other, u"other"},
};

// The screen words come first: a tool that takes a screenshot of a browser works through the screen.
const std::pair<DisplayToolKind, QList<QStringView>> toolWords[] = {
    {DisplayToolKind::screen, {u"computer", u"screenshot", u"screencapture", u"screen_capture", u"desktop"}},
    {DisplayToolKind::browser, {u"browser", u"chrome", u"safari", u"playwright", u"puppeteer"}},
};

} // namespace

QString AgentDisplayTools::rawValue(DisplayToolKind kind)
{
    for (const auto &[candidate, text] : rawValues)
        if (candidate == kind)
            return text.toString();
    return {};
}

std::optional<DisplayToolKind> AgentDisplayTools::fromRawValue(QStringView text)
{
    for (const auto &[kind, candidate] : rawValues)
        if (candidate == text)
            return kind;
    return std::nullopt;
}

DisplayToolKind AgentDisplayTools::kind(const QString &tool)
{
    const QString lower = tool.toLower();
    for (const auto &[kind, words] : toolWords)
        if (std::ranges::any_of(words, [&](QStringView word) { return lower.contains(word); }))
            return kind;
    return DisplayToolKind::other;
}

bool AgentDisplayPolicy::threadNeedsDisplay(const AgentThread &thread, const DisplayToolKinds &selectedKinds, Date now,
                                            Seconds grace)
{
    // Agents judged by CPU use cannot say which tool they use.
    if (thread.working() && AgentProcessDescriptor::processOnlyProviderNames().contains(thread.provider))
        return true;
    if (!thread.working() || !thread.activity)
        return false;
    const AgentDisplayActivity &activity = *thread.activity;
    if (!selectedKinds.contains(AgentDisplayTools::kind(activity.tool)))
        return false;
    if (activity.isActive())
        return activity.startedAt - now < maximumClockSkew;
    const Seconds sinceEnd = now - *activity.endedAt;
    return sinceEnd > -maximumClockSkew && sinceEnd < grace;
}

bool AgentDisplayPolicy::shouldHoldDisplay(const QList<AgentThread> &threads, const DisplayToolKinds &selectedKinds,
                                           Date now, Seconds grace)
{
    return std::ranges::any_of(
        threads, [&](const AgentThread &thread) { return threadNeedsDisplay(thread, selectedKinds, now, grace); });
}

} // namespace orlune
