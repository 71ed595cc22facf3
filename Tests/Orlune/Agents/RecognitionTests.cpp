#include "Orlune/Agents/AgentThread.h"
#include "Orlune/Agents/Scan/AgentBackgroundScanner.h"
#include "Tests/Orlune/Agents/FakeProcesses.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

namespace {

std::optional<ProcessRecognition> recognise(const QString &comm, const QStringList &arguments,
                                            const FakeProcesses &machine = {})
{
    return AgentRecognition::recognize(ProcessLine::make(comm, arguments), machine);
}

} // namespace

TEST(AgentRecognition, CommandLineAgentsByExecutableOrScript)
{
    struct Case {
        QString comm;
        QStringList arguments;
        std::optional<QString> provider;
        std::optional<QString> session = {};
        bool launcher = false;
    };
    const Case cases[] = {
        {u"/usr/local/bin/Claude"_s, {u"/usr/local/bin/Claude"_s}, u"Claude Code"_s},
        {u"/usr/local/bin/n"_s,
         {u"/usr/local/bin/node"_s, u"/opt/x/node_modules/@anthropic-ai/claude-code/cli.js"_s, u"--resume"_s,
          u"abc_1"_s},
         u"Claude Code"_s,
         u"abc_1"_s,
         true},
        {u"node"_s, {u"node"_s, u"--x"_s, u"/y/@openai/codex/bin/codex.js"_s}, u"Codex"_s, {}, true},
        {u"node"_s, {u"node"_s, u"1"_s, u"2"_s, u"3"_s, u"/y/@openai/codex/bin/codex.js"_s}, std::nullopt},
        {u"kilocode"_s, {u"kilocode"_s}, u"Kilo"_s},
        {u"kilo"_s, {u"kilo"_s}, u"Kilo"_s},
        // Native programs that their packages name with a leading dot, beside the scripts that start them; the same
        // name anywhere but in that tool's package is anybody's.
        {u"/usr/lib/node_modules/@kilocode/cli/bin/.kilo"_s,
         {u"/usr/lib/node_modules/@kilocode/cli/bin/.kilo"_s},
         u"Kilo"_s},
        {u"/usr/lib/node_modules/cline/bin/.cline"_s,
         {u"/usr/lib/node_modules/cline/bin/.cline"_s, u"--cline-hub-daemon"_s, u"--cwd"_s, u"/w"_s},
         u"Cline"_s},
        {u"/home/u/bin/.cline"_s, {u"/home/u/bin/.cline"_s}, std::nullopt},
        {u"/home/u/bin/.pi"_s, {u"/home/u/bin/.pi"_s}, std::nullopt},
        {u"/home/u/src/cline/bin/.cline"_s, {u"/home/u/src/cline/bin/.cline"_s}, std::nullopt},
        {u"/usr/lib/node_modules/cline/bin/.kilo"_s, {u"/usr/lib/node_modules/cline/bin/.kilo"_s}, std::nullopt},
        {u".bashrc"_s, {u"/home/u/.bashrc"_s}, std::nullopt},
        {u"codex"_s, {u"codex"_s, u"app-server"_s}, std::nullopt},
        {u"node"_s, {u"node"_s, u"/x/@openai/codex/bin/codex.js"_s, u"exec-server"_s}, std::nullopt},
        {u"codex"_s, {u"codex"_s, u"-c"_s, u"k=v"_s, u"exec"_s}, u"Codex"_s},
        {u"codex"_s, {u"codex"_s, u"-m"_s, u"x"_s, u"app-server"_s}, std::nullopt},
        {u"claude"_s, {u"claude"_s, u"--session-id=abc-1"_s}, u"Claude Code"_s, u"abc-1"_s},
        {u"claude"_s, {u"claude"_s, u"--resume"_s, u"latest"_s}, u"Claude Code"_s},
        {u"claude"_s, {u"claude"_s, u"resume"_s, u"-x"_s}, u"Claude Code"_s},
        {u"claude"_s, {u"claude"_s, u"--resume"_s}, u"Claude Code"_s},
        {u"claude"_s, {u"claude"_s, u"--resume"_s, QString(129, u'a')}, u"Claude Code"_s},
        // The prompt is one argument, so none of its words is taken for a session.
        {u"claude"_s, {u"claude"_s, u"please resume work"_s}, u"Claude Code"_s},
        {u"vim"_s, {u"vim"_s, u"claude"_s}, std::nullopt},
    };
    for (const Case &test : cases) {
        const std::optional<ProcessRecognition> found = recognise(test.comm, test.arguments);
        ASSERT_EQ(found ? std::optional(found->provider) : std::nullopt, test.provider) << test.arguments.join(u' ');
        if (found) {
            EXPECT_EQ(found->sessionID, test.session) << test.arguments.join(u' ');
            EXPECT_EQ(found->isLauncher, test.launcher) << test.arguments.join(u' ');
        }
    }
}

TEST(AgentRecognition, ScriptsRunByARuntimeAreTheirTools)
{
    FakeProcesses machine;
    // npm's bin links, global and within a project, and a user's own.
    machine.links = {
        {u"/usr/local/bin/qwen"_s, u"/usr/local/lib/node_modules/@qwen-code/qwen-code/cli-entry.js"_s},
        {u"/w/node_modules/.bin/pi"_s, u"/w/node_modules/@mariozechner/pi-coding-agent/dist/cli.js"_s},
        {u"/usr/local/bin/claude"_s, u"/usr/lib/node_modules/@anthropic-ai/claude-code/cli.js"_s},
        {u"/usr/local/bin/my-claude"_s, u"/usr/lib/node_modules/@anthropic-ai/claude-code/cli.js"_s},
        {u"/usr/local/bin/codex"_s, u"/usr/lib/node_modules/@openai/codex/bin/codex.js"_s},
        {u"/usr/local/bin/tool"_s, u"/usr/lib/node_modules/tool/cli.js"_s},
        {u"/home/u/bin/pi"_s, u"/home/u/src/pi/cli.js"_s},
        {u"bin/my-claude"_s, u"/usr/lib/node_modules/@anthropic-ai/claude-code/cli.js"_s},
    };
    const QString cursorAgent = u"/home/u/.local/share/cursor-agent/versions/2025.09.17-abc"_s;
    struct Case {
        QStringList arguments;
        std::optional<QString> provider;
        std::optional<QString> session = {};
    };
    const Case cases[] = {
        // A script whose first line finds node on the path runs as node, with the script's path as it was typed.
        {{u"node"_s, u"/usr/local/bin/qwen"_s, u"-p"_s, u"fix it"_s}, u"Qwen Code"_s},
        {{u"node"_s, u"/w/node_modules/.bin/pi"_s}, u"Pi"_s},
        {{u"node"_s, u"/usr/local/bin/claude"_s, u"--resume"_s, u"abc_1"_s}, u"Claude Code"_s, u"abc_1"_s},
        {{u"node"_s, u"--no-warnings"_s, u"/home/u/.npm-global/lib/node_modules/@kilocode/cli/bin/kilo"_s}, u"Kilo"_s},
        {{u"bun"_s, u"/home/u/.bun/install/global/node_modules/@sourcegraph/amp/dist/main.js"_s}, u"Amp"_s},
        {{u"node"_s, u"/usr/local/bin/my-claude"_s}, u"Claude Code"_s},
        {{u"node"_s, u"/usr/local/bin/codex"_s, u"--full-auto"_s}, u"Codex"_s},
        {{u"node"_s, u"/usr/local/bin/codex"_s, u"app-server"_s}, std::nullopt},
        {{cursorAgent + u"/node"_s, cursorAgent + u"/index.js"_s}, u"Cursor Agent"_s},
        {{u"python3"_s, u"/usr/local/bin/aider"_s, u"--model"_s, u"x"_s}, u"Aider"_s},
        {{u"/opt/venv/bin/python"_s, u"/opt/venv/bin/aider"_s}, u"Aider"_s},
        // Python runs many scripts; only Aider's is an agent's.
        {{u"python3"_s, u"/usr/local/bin/qwen"_s}, std::nullopt},
        {{u"node"_s, u"--max-old-space-size=8192"_s, u"/usr/lib/node_modules/@qwen-code/qwen-code/cli.js"_s},
         u"Qwen Code"_s},
        {{u"node"_s, u"/usr/local/bin/tool"_s}, std::nullopt},
        // Folders of the user's own that are named like a tool, a clone of a tool's repository among them, and the
        // packages that a tool depends on.
        {{u"node"_s, u"/home/pi/site/server.js"_s}, std::nullopt},
        {{u"node"_s, u"/home/u/src/pi/server.js"_s}, std::nullopt},
        {{u"node"_s, u"/home/u/src/pi/node_modules/.bin/vite.js"_s}, std::nullopt},
        {{u"node"_s, u"/home/u/code/amp/scripts/build.js"_s}, std::nullopt},
        {{u"node"_s, u"/home/u/src/cline/scripts/build.mjs"_s}, std::nullopt},
        {{u"node"_s, u"/home/u/bin/pi"_s}, std::nullopt},
        {{u"node"_s, u"/home/u/bin/qwen.js"_s}, std::nullopt},
        {{u"node"_s, u"/usr/lib/node_modules/@qwen-code/qwen-code/node_modules/vite/bin/vite.js"_s}, std::nullopt},
        {{u"node"_s, u"./pi.js"_s}, std::nullopt},
        {{u"node"_s, u"server.js"_s, u"qwen"_s}, std::nullopt},
        {{u"node"_s, u"bin/my-claude"_s}, std::nullopt},
        {{u"python3"_s, u"-m"_s, u"aider"_s}, u"Aider"_s},
        {{u"node"_s, u"-e"_s, u"1"_s, u"2"_s, u"/usr/local/bin/qwen"_s}, std::nullopt},
    };
    for (const Case &test : cases) {
        const std::optional<ProcessRecognition> found =
            recognise(test.arguments.first().section(u'/', -1), test.arguments, machine);
        ASSERT_EQ(found ? std::optional(found->provider) : std::nullopt, test.provider) << test.arguments.join(u' ');
        if (found) {
            EXPECT_EQ(found->sessionID, test.session) << test.arguments.join(u' ');
            EXPECT_TRUE(found->isLauncher) << test.arguments.join(u' ');
        }
    }
}

TEST(AgentRecognition, DesktopAppsByTheirBundle)
{
    FakeProcesses machine;
    const QString harness = u"/Applications/DeepSeek Harness.app/Contents/MacOS/DeepSeek Harness"_s;
    const QString chatGpt = u"/Applications/ChatGPT.app/Contents/MacOS/ChatGPT"_s;
    const QString electron = u"/Applications/Editor.app/Contents/MacOS/Electron"_s;
    machine.executableFiles = {harness, chatGpt, electron};

    const std::optional<ProcessRecognition> app = recognise(
        harness.left(16),
        {u"/Applications/DeepSeek"_s, u"Harness.app/Contents/MacOS/DeepSeek"_s, u"Harness"_s, u"--flag"_s}, machine);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->provider, u"DeepSeek Harness"_s);
    EXPECT_TRUE(app->isApp);
    EXPECT_EQ(app->appName, u"DeepSeek Harness"_s);
    EXPECT_EQ(app->bundle, u"/Applications/DeepSeek Harness.app/"_s);

    EXPECT_FALSE(recognise(chatGpt, {chatGpt}, machine)) << "ChatGPT itself is no agent";
    machine.identifiers.insert(u"/Applications/ChatGPT.app"_s, u"com.openai.codex"_s);
    EXPECT_EQ(recognise(chatGpt, {chatGpt}, machine).value_or(ProcessRecognition()).provider, u"Codex App"_s);
    EXPECT_FALSE(recognise(electron, {electron}, machine));

    FakeProcesses linux;
    linux.layout = platform::AppLayout::electronFolders;
    linux.existing = {u"/opt/Cursor/resources/app.asar"_s};
    const std::optional<ProcessRecognition> cursor =
        recognise(u"/opt/Cursor/cursor"_s, {u"/opt/Cursor/cursor"_s}, linux);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->provider, u"Cursor"_s);
    EXPECT_EQ(cursor->bundle, u"/opt/Cursor/"_s);
    EXPECT_FALSE(recognise(u"/usr/bin/cursor"_s, {u"/usr/bin/cursor"_s}, linux));
}

TEST(AgentBackgroundScanner, ListingKeepsOneViewOfEachAgent)
{
    FakeProcesses machine;
    machine.run(30, {u"node"_s, u"/x/@anthropic-ai/claude-code/cli.js"_s});
    machine.run(31, {u"claude"_s}, {}, 30, 5);
    machine.run(0, {u"claude"_s});
    const QString cursor = u"/Applications/Cursor.app/Contents/MacOS/Cursor"_s;
    machine.executableFiles = {cursor};
    machine.run(40, {cursor});
    machine.run(41, {cursor, u"--type=renderer"_s}, {}, 40);
    // A tool installed as a script is known by the kernel's name of it.
    machine.run(50, {u"node"_s, u"/usr/lib/node_modules/opencode/bin/opencode"_s});
    machine.listing->last().kernelName = u"opencode"_s;

    // Cline as its global package starts it, its hub below; the same within a project; a hub whose command has ended.
    const QString global = u"/usr/lib/node_modules/cline/bin/"_s;
    const QStringList hub{u"--cline-hub-daemon"_s, u"--cwd"_s, u"/w"_s, u"--pathname"_s, u"/hub"_s};
    machine.run(60, {u"node"_s, global + u"cline"_s, u"-z"_s, u"run it"_s});
    machine.run(61, {global + u".cline"_s, u"-z"_s, u"run it"_s}, {}, 60);
    machine.run(62, QStringList{global + u".cline"_s} + hub, {}, 61);
    const QString local = u"/w/node_modules/@cline/cli-linux-x64/bin/cline"_s;
    machine.run(70, {u"cline"_s, u"--tui"_s, u"run it"_s});
    machine.run(71, QStringList{local} + hub, {}, 70);
    machine.run(80, QStringList{global + u".cline"_s} + hub);
    // Of a wrapper, a second wrapper and the native program, the native program remains.
    machine.run(90, {u"node"_s, u"/usr/lib/node_modules/@kilocode/cli/bin/kilo"_s});
    machine.run(91, {u"node"_s, u"/usr/lib/node_modules/@kilocode/cli/bin/kilo"_s}, {}, 90);
    machine.run(92, {u"/usr/lib/node_modules/@kilocode/cli/bin/.kilo"_s}, {}, 91);
    // A program that only calls itself by a tool's name, as `exec -a amp bash` does, is not that tool; a script that
    // names node in its first line runs under the script's name.
    machine.run(100, {u"amp"_s, u"-c"_s, u"make"_s});
    machine.listing->last().kernelName = u"bash"_s;
    machine.run(101, {u"/usr/bin/node"_s, u"/usr/local/bin/qwen"_s});
    machine.listing->last().kernelName = u"qwen"_s;

    const Date now = dateSince1970(2e9);
    const QList<AgentProcessDescriptor> found =
        AgentBackgroundScanner::distinct(AgentBackgroundScanner::parseProcesses(*machine.listing, now, machine));
    QStringList seen;
    for (const AgentProcessDescriptor &process : found)
        seen.append(AgentThread::makeID(process.provider, process.pid));
    EXPECT_EQ(seen,
              (QStringList{u"Claude Code-31"_s, u"Cursor-40"_s, u"OpenCode-50"_s, u"Cline-61"_s, u"Cline-70"_s,
                           u"Cline-80"_s, u"Kilo-92"_s, u"Qwen Code-101"_s}));
    EXPECT_EQ(found.first().startedAt, now - 5s);
}

TEST(AgentBackgroundScanner, AProcessIsRecognisedAgainOnceItsCommandLineChanges)
{
    FakeProcesses machine;
    machine.run(10, {u"/bin/sh"_s, u"-c"_s, u"claude"_s});
    machine.run(11, {u"claude"_s});
    AgentBackgroundScanner::RecognitionMemory memory;
    const auto ids = [&] {
        QStringList seen;
        for (const AgentProcessDescriptor &process :
             AgentBackgroundScanner::parseProcesses(*machine.listing, dateSince1970(2e9), machine, &memory))
            seen.append(AgentThread::makeID(process.provider, process.pid));
        return seen;
    };
    EXPECT_EQ(ids(), QStringList{u"Claude Code-11"_s});
    EXPECT_EQ(ids(), QStringList{u"Claude Code-11"_s});
    // The shell runs the tool in its own place; the other process ends and its pid comes back as something else.
    (*machine.listing)[0].arguments = {u"claude"_s};
    (*machine.listing)[0].command = u"claude"_s;
    (*machine.listing)[0].kernelName = u"claude"_s;
    (*machine.listing)[1].arguments = {u"vim"_s};
    (*machine.listing)[1].command = u"vim"_s;
    (*machine.listing)[1].kernelName = u"vim"_s;
    EXPECT_EQ(ids(), QStringList{u"Claude Code-10"_s});
    EXPECT_EQ(memory.size(), 2);
}

TEST(AgentBackgroundScanner, BusyTreesCountAnAppsWorkButNotTheAppItself)
{
    const QString cursor = u"/Applications/Cursor.app/Contents/MacOS/Cursor"_s;
    const QList<platform::ProcessUsage> usage{
        {10, 1, 1, cursor},
        {11, 10, 30, u"/Applications/Cursor.app/Contents/Frameworks/Cursor Helper (GPU)"_s},
        {12, 10, 30, u"Cursor Helper (Renderer)"_s},
        {20, 1, 0, u"aider"_s},
        {21, 20, 3, u"python"_s},
        {22, 21, 3, u"cc1"_s},
    };
    const QHash<qint32, QString> apps{{10, u"Cursor"_s}};
    EXPECT_EQ(AgentBackgroundScanner::busyAgents({10, 20}, usage, apps), QSet<qint32>{20});

    QList<platform::ProcessUsage> compiling = usage;
    compiling.append({13, 10, 6, u"/usr/bin/clang"_s});
    EXPECT_EQ(AgentBackgroundScanner::busyAgents({10}, compiling, apps), QSet<qint32>{10});

    QList<platform::ProcessUsage> wide{{1, 0, 0, u"aider"_s}};
    for (int pid = 2; pid <= 1000; ++pid)
        wide.append({pid, 1, 0.009, u"worker"_s});
    EXPECT_TRUE(AgentBackgroundScanner::busyAgents({1}, wide, {}).isEmpty()) << "only 512 processes are visited";
}

TEST(AgentBackgroundScanner, ShellAndWorkerChildren)
{
    const AgentBackgroundScanner::ProcessTree tree = AgentBackgroundScanner::ProcessTree::from({
        {2, 1, u"/bin/zsh"_s},
        {10, 1, u"codex"_s},
        {11, 10, u"node"_s},
        {12, 11, u"/bin/zsh"_s},
        {20, 1, u"opencode"_s},
        {21, 20, u"opencode"_s},
    });
    EXPECT_TRUE(tree.runsShell(10));
    EXPECT_FALSE(tree.runsShell(2)) << "the process itself does not count";
    EXPECT_FALSE(tree.hasWorkingChild(20));
    EXPECT_TRUE(tree.hasWorkingChild(10));
}

} // namespace orlune::test
