#include "Orlune/Agents/AgentMonitor.h"
#include "Orlune/Agents/AgentScanner.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/BackgroundThreads.h"
#include "Tests/Orlune/Agents/FakeProcesses.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QThreadPool>

namespace orlune::test {

namespace {

struct Monitored {
    void transcript(const char *type)
    {
        writeFile(homePath(u".codex/sessions/s.jsonl"_s),
                  uR"({"type":"session_meta","payload":{"id":"c1"}})"
                  "\n"
                  R"({"type":"event_msg","timestamp":"%1","payload":{"type":"%2"}})"
                  "\n"_s.arg(Iso8601::format(clock.now()), QString::fromLatin1(type))
                      .toUtf8());
    }
    QStringList statusLines()
    {
        Diagnostics::drain();
        return logMessages().filter(u"agent status: "_s);
    }

    ManualClock clock;
    UserDefaults defaults{homePath(u"defaults.json"_s)};
    std::shared_ptr<FakeProcesses> machine = std::make_shared<FakeProcesses>();
    AgentMonitor monitor{std::make_shared<AgentScanner>(machine, QDir::homePath(), QProcessEnvironment()), defaults,
                         clock};
};

} // namespace

TEST(AgentMonitor, PublishesChangesAndFinishedWork)
{
    Monitored test;
    int changes = 0;
    QList<AgentThread> finished;
    test.monitor.onChange = [&] { ++changes; };
    test.monitor.onFinished = [&](const QList<AgentThread> &threads) { finished += threads; };
    test.machine->run(70, {u"codex"_s, u"resume"_s, u"c1"_s});
    test.transcript("task_started");

    test.monitor.start();
    test.clock.settle();
    EXPECT_EQ(test.monitor.workingCount(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(test.statusLines(), QStringList{u"agent status: 1 working, 0 waiting, 0 unknown"_s});

    test.clock.advance(5s);
    EXPECT_EQ(changes, 1) << "nothing changed";
    test.transcript("exec_approval_request");
    test.clock.advance(5s);
    EXPECT_EQ(test.monitor.waitingCount(), 1);
    test.transcript("task_complete");
    test.clock.advance(5s);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(test.monitor.finishedThreads().size(), 1);
    EXPECT_EQ(test.monitor.lastFinishedAt(), test.clock.now());
    test.clock.advance(5s);
    EXPECT_TRUE(test.monitor.finishedThreads().isEmpty());
    EXPECT_EQ(finished.size(), 1);
    const QStringList lines = test.statusLines();
    EXPECT_EQ(lines.last(), u"agent status: 0 working, 0 waiting, 0 unknown"_s);
    // An idle agent is not counted, so the line says the same once it has ended.
    test.machine->listing->clear();
    test.clock.advance(5s);
    EXPECT_TRUE(test.monitor.threads().isEmpty());
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(test.statusLines(), lines);

    test.machine->run(71, {u"codex"_s, u"resume"_s, u"c1"_s});
    test.monitor.start();
    test.clock.settle();
    test.monitor.stop();
    EXPECT_TRUE(test.monitor.threads().isEmpty());
    EXPECT_EQ(changes, 6);
    test.monitor.stop();
    EXPECT_EQ(changes, 6) << "nothing to clear";
}

TEST(AgentMonitor, AScanThatEndsAfterAStopIsDropped)
{
    Monitored test;
    test.machine->run(70, {u"codex"_s, u"resume"_s, u"c1"_s});
    test.transcript("task_started");
    test.clock.setWaitsForBackgroundWork(false);
    test.monitor.start();
    test.monitor.stop();
    BackgroundThreads::pool().waitForDone();
    test.clock.settle();
    EXPECT_TRUE(test.monitor.threads().isEmpty());
    EXPECT_FALSE(test.monitor.isRunning());
}

TEST(AgentMonitor, StaysStoppedWhenSwitchedOff)
{
    Monitored test;
    EXPECT_TRUE(test.monitor.enabled());
    test.defaults.set(u"agentStatusEnabled"_s, u"no"_s);
    EXPECT_TRUE(test.monitor.enabled()) << "only a Boolean switches it";
    test.defaults.set(u"agentStatusEnabled"_s, false);
    test.machine->run(70, {u"codex"_s});
    test.monitor.start();
    test.clock.advance(10s);
    EXPECT_FALSE(test.monitor.isRunning());
    EXPECT_TRUE(test.monitor.threads().isEmpty());
}

} // namespace orlune::test
