#include "Tests/Orlune/Components/Engine/Probes/ProbeFixture.h"

namespace orlune::test {

TEST(WorkProcesses, CountsTheJobProgramsByTheirLowerCasedFileNameOrKernelName)
{
    struct Row {
        int pid;
        QString command;
        QString kernelName;
    };
    const Row rows[] = {
        {4711, u"/usr/local/bin/aria2c"_s, {}},
        {12, u"/opt/tools/Curl"_s, {}},
        {13, u"/usr/bin/curl-helper"_s, {}},
        {14, u"/usr/bin/rsync"_s, {}},
        {15, u"/usr/bin/zsh"_s, {}},
        {0, u"curl"_s, {}},
        {16, u"ffmpeg"_s, {}},
        {17, u"rsync: sender"_s, u"rsync"_s},
        {18, u"/usr/bin/python3"_s, u"python3"_s},
    };
    QList<platform::ListedProcess> processes;
    for (const Row &row : rows)
        processes.append({.pid = row.pid, .command = row.command, .kernelName = row.kernelName});
    EXPECT_EQ(probes::WorkProcesses::jobIDs(processes), (QSet<QString>{u"4711"_s, u"12"_s, u"14"_s, u"16"_s, u"17"_s}));
}

TEST_F(ProbeTest, TheChosenApplicationsCountAsJobsToo)
{
    mac.change(R"({"processes": [{"pid": 20, "comm": "/usr/bin/scp"}, {"pid": 21, "args": ["/usr/bin/wget", "-c"]}],
                   "applications": [{"pid": 30, "bundleId": "org.example.Encoder"}, {"pid": 31, "bundleId": "x"}]})");
    defaults.setStrings(u"finishJobsThenSleep.bundleIDs"_s, {u"org.example.Encoder"_s});
    probes.workProcesses.currentIDs();
    clock.settle();
    EXPECT_EQ(probes.workProcesses.currentIDs(), (QSet<QString>{u"20"_s, u"21"_s, u"30"_s}));
}

TEST_F(ProbeTest, TheNetworkIsBusyOnlyAfterMoreThanAQuarterMebibyteInOneSample)
{
    struct Sample {
        double total;
        bool busy;
    };
    const Sample samples[] = {
        {1000, false}, {1000 + 262144, false}, {1000 + 262144 + 262145, true}, {500, false}, {500 + 300000, true},
    };
    for (const Sample &sample : samples) {
        mac.change(u"networkBytes"_s, sample.total);
        EXPECT_EQ(probes.network.busy(), sample.busy) << sample.total;
    }
}

TEST_F(ProbeTest, RemoteSessionsAreCountedInTheBackgroundAndAFailedCountIsNone)
{
    mac.change(u"remoteSessions"_s, 2);
    EXPECT_EQ(probes.ssh.activeSessions(), 0) << "the first look answers before it is done";
    clock.settle();
    EXPECT_EQ(probes.ssh.activeSessions(), 2);

    mac.setFault(u"remoteSessions.count"_s, u"fail"_s);
    clock.advance(2s);
    probes.ssh.activeSessions();
    clock.settle();
    EXPECT_EQ(probes.ssh.activeSessions(), 0);
}

TEST_F(ProbeTest, AShortcutThatCannotStartIsLoggedAsSuch)
{
    probes.shortcuts.run(u""_s);
    probes.shortcuts.run(u"Lid Closed"_s);
    mac.setFault(u"shortcut.run"_s, u"fail"_s);
    probes.shortcuts.run(u"Lid Opened"_s);

    ASSERT_EQ(mac.effects(u"shortcut.run"_s).size(), 1);
    EXPECT_EQ(mac.effects(u"shortcut.run"_s)[0][u"name"], u"Lid Closed"_s);
    EXPECT_TRUE(logged(u"ran shortcut Lid Closed"_s));
    EXPECT_TRUE(logged(u"shortcut Lid Opened could not start: The shortcut could not be started."_s));
    EXPECT_FALSE(logged(u"ran shortcut Lid Opened"_s));
}

TEST_F(ProbeTest, WiFiNamesTheNetworkOnlyToThoseAllowedToLocate)
{
    EXPECT_EQ(probes.wifi.currentSSID(), std::nullopt);
    mac.change(u"wifiSsid"_s, u"Studio"_s);
    EXPECT_EQ(probes.wifi.currentSSID(), u"Studio"_s);
    mac.change(u"locationAuthorization"_s, u"denied"_s);
    EXPECT_EQ(probes.wifi.currentSSID(), std::nullopt) << "the name is withheld without Location";
}

class AgentPresenceTest : public ProbeTest {
protected:
    /// A chain of processes: each one's parent is the next, the last one's parent is `root`.
    void chain(QList<int> pids, int root)
    {
        QJsonArray processes;
        for (qsizetype index = 0; index < pids.size(); ++index) {
            const int parent = index + 1 < pids.size() ? pids[index + 1] : root;
            processes.append(QJsonObject{{u"pid"_s, pids[index]}, {u"ppid"_s, parent}, {u"comm"_s, u"zsh"_s}});
        }
        mac.change(u"processes"_s, processes);
    }

    void front(int pid, const QString &bundleId)
    {
        mac.change(u"frontmostApplication"_s, QJsonObject{{u"pid"_s, pid}, {u"bundleId"_s, bundleId}});
    }
};

TEST_F(AgentPresenceTest, TheAgentsOwnTerminalInFrontCounts)
{
    chain({100, 90, 80}, 1);
    EXPECT_EQ(probes.agentPresence.ancestors(100).pids, (QList<int>{90, 80}));
    EXPECT_TRUE(probes.agentPresence.ancestors(100).complete);

    front(80, u"org.example.Other"_s);
    EXPECT_TRUE(probes.agentPresence.isFrontmost(100));
    front(70, u"com.googlecode.iterm2"_s);
    EXPECT_FALSE(probes.agentPresence.isFrontmost(100)) << "a complete chain is not guessed at";
}

TEST_F(AgentPresenceTest, WithoutACompleteChainAnyHostInFrontCounts)
{
    front(70, u"com.googlecode.iterm2"_s);
    EXPECT_TRUE(probes.agentPresence.isFrontmost(0));
    EXPECT_TRUE(probes.agentPresence.isFrontmost(555)) << "a process that cannot be read";

    QList<int> long_;
    for (int pid = 200; pid < 218; ++pid)
        long_.append(pid);
    chain(long_, 1);
    const auto ancestors = probes.agentPresence.ancestors(200);
    EXPECT_EQ(ancestors.pids.size(), 16);
    EXPECT_FALSE(ancestors.complete);
    EXPECT_TRUE(probes.agentPresence.isFrontmost(200));

    front(70, u"org.example.Editor"_s);
    EXPECT_FALSE(probes.agentPresence.isFrontmost(0));
    mac.change(u"frontmostApplication"_s, QJsonValue());
    EXPECT_FALSE(probes.agentPresence.isFrontmost(0));
}

TEST_F(AgentPresenceTest, ALoopInTheChainEndsTheWalk)
{
    chain({300, 301}, 300);
    const auto ancestors = probes.agentPresence.ancestors(300);
    EXPECT_EQ(ancestors.pids, (QList<int>{301}));
    EXPECT_TRUE(ancestors.complete);
}

} // namespace orlune::test
