#include "Orlune/Agents/AgentDisplayPolicy.h"
#include "Orlune/Agents/AgentThread.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

namespace {

const Date ten = dateSince1970(1'767'000'000);

AgentThread thread(const QString &provider, AgentTaskState state, qint32 pid = 7)
{
    return {.id = AgentThread::makeID(provider, pid), .provider = provider, .pid = pid, .state = state};
}

} // namespace

TEST(AgentThread, StatesReadOnlyTheirExactWords)
{
    EXPECT_EQ(AgentTaskStates::fromRawValue(u"waiting"), AgentTaskState::waiting);
    EXPECT_EQ(AgentTaskStates::fromRawValue(u"Working"), std::nullopt);
    EXPECT_EQ(AgentTaskStates::rawValue(AgentTaskState::unknown), u"unknown"_s);
    EXPECT_TRUE(AgentTaskStates::busy(AgentTaskState::waiting));
    EXPECT_FALSE(AgentTaskStates::busy(AgentTaskState::unknown));
}

TEST(AgentThread, AnAgentJudgedByCpuIsHeldWorkingForLessThanAMinuteAfterItsLastBusySample)
{
    QHash<QString, Date> lastBusy;
    const auto held = [&](AgentTaskState state, Seconds at) {
        return AgentThread::holdingRecentlyBusy({thread(u"Aider"_s, state)}, lastBusy, ten + at);
    };
    EXPECT_TRUE(held(AgentTaskState::unknown, 0s).isEmpty()) << "never seen busy";
    EXPECT_EQ(held(AgentTaskState::working, 0s).value(0).state, AgentTaskState::working);
    EXPECT_EQ(held(AgentTaskState::unknown, 59s).value(0).state, AgentTaskState::working);
    EXPECT_TRUE(held(AgentTaskState::unknown, 60s).isEmpty());

    held(AgentTaskState::working, 100s);
    EXPECT_TRUE(AgentThread::holdingRecentlyBusy({}, lastBusy, ten + 101s).isEmpty());
    EXPECT_TRUE(held(AgentTaskState::unknown, 102s).isEmpty()) << "a scan without it ends its hold";

    const AgentThread transcriptAgent = thread(u"Claude Code"_s, AgentTaskState::unknown);
    EXPECT_EQ(AgentThread::holdingRecentlyBusy({transcriptAgent}, lastBusy, ten), QList{transcriptAgent});
}

TEST(AgentThread, FinishedWorkIsABusyThreadThatTurnedIdle)
{
    const AgentThread waiting = thread(u"Codex"_s, AgentTaskState::waiting, 1);
    const AgentThread working = thread(u"Codex"_s, AgentTaskState::working, 2);
    const AgentThread idle = thread(u"Codex"_s, AgentTaskState::idle, 3);
    QList<AgentThread> after{thread(u"Codex"_s, AgentTaskState::idle, 1),
                             thread(u"Codex"_s, AgentTaskState::unknown, 2), idle};
    EXPECT_EQ(AgentThread::finishedTransitions({waiting, working, idle}, after), QList{after[0]});
    EXPECT_TRUE(AgentThread::finishedTransitions({}, after).isEmpty());

    AgentThread later = idle;
    later.updatedAt = ten;
    EXPECT_NE(later, idle);
}

TEST(AgentDisplayPolicy, ToolsAreScreenBrowserOrOther)
{
    const std::pair<QString, DisplayToolKind> cases[] = {
        {u"mcp ScreenShot"_s, DisplayToolKind::screen},
        {u"desktop chrome"_s, DisplayToolKind::screen},
        {u"chrome_navigate"_s, DisplayToolKind::browser},
        {u""_s, DisplayToolKind::other},
        {u"Bash"_s, DisplayToolKind::other},
    };
    for (const auto &[tool, kind] : cases)
        EXPECT_EQ(AgentDisplayTools::kind(tool), kind) << tool;
}

TEST(AgentDisplayPolicy, AWorkingAgentNeedsTheDisplayWhileItsScreenToolRunsAndForTheGraceAfter)
{
    using Policy = std::pair<std::optional<AgentDisplayActivity>, bool>;
    const auto call = [](const QString &tool, Seconds started, std::optional<Seconds> ended = {}) {
        return AgentDisplayActivity{tool, ten + started, ended ? std::optional(ten + *ended) : std::nullopt};
    };
    const Policy cases[] = {
        {std::nullopt, false},
        {call(u"browser_click"_s, -10s), true},
        {call(u"browser_click"_s, -200s, -119.9s), true},
        {call(u"browser_click"_s, -200s, -120s), false},
        {call(u"browser_click"_s, 0s, 30s), true},
        {call(u"browser_click"_s, 0s, 61s), false},
        {call(u"computer"_s, 59s), true},
        {call(u"computer"_s, 60s), false},
        {call(u"Read"_s, -1s), false},
    };
    for (const auto &[activity, needed] : cases) {
        AgentThread agent = thread(u"Claude Code"_s, AgentTaskState::working);
        agent.activity = activity;
        EXPECT_EQ(AgentDisplayPolicy::threadNeedsDisplay(agent, AgentDisplayPolicy::defaultSelectedKinds, ten), needed)
            << (activity ? activity->tool : u"none"_s);
    }

    AgentThread waiting = thread(u"Claude Code"_s, AgentTaskState::waiting);
    waiting.activity = call(u"screenshot"_s, -1s);
    EXPECT_FALSE(AgentDisplayPolicy::shouldHoldDisplay({waiting}, AgentDisplayPolicy::defaultSelectedKinds, ten));
    AgentThread browsing = thread(u"Claude Code"_s, AgentTaskState::working);
    browsing.activity = call(u"playwright"_s, -1s);
    EXPECT_FALSE(AgentDisplayPolicy::threadNeedsDisplay(browsing, {DisplayToolKind::screen}, ten));
    EXPECT_TRUE(AgentDisplayPolicy::threadNeedsDisplay(thread(u"Aider"_s, AgentTaskState::working), {}, ten))
        << "an agent judged by CPU cannot say what it uses";
    EXPECT_FALSE(AgentDisplayPolicy::shouldHoldDisplay({}, AgentDisplayPolicy::defaultSelectedKinds, ten));
}

} // namespace orlune::test
