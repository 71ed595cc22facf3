#include "Platform/Linux/Processes/LinuxProcessList.h"
#include "Tests/Support/Testing.h"

#include <QDir>

namespace orlune::test {

namespace {

/// A /proc of our own making.
struct FakeProc {
    FakeProc() { writeFile(root + u"/uptime"_s, "1000.00 4000.00\n"); }

    void add(int pid, const QByteArray &name, char state, int parent, quint64 cpuTicks, const QByteArray &cmdline)
    {
        const QString folder = root + u'/' + QString::number(pid);
        // From the state on; the start, in ticks since boot, is the twentieth.
        writeFile(folder + u"/stat"_s,
                  QByteArray::number(pid) + " (" + name + ") " + state + ' ' + QByteArray::number(parent)
                      + " 0 0 0 0 0 0 0 0 0 " + QByteArray::number(cpuTicks) + " 0 0 0 20 0 1 0 90000 0 0\n");
        writeFile(folder + u"/cmdline"_s, cmdline);
    }

    QString root = homePath(u"proc"_s);
};

} // namespace

TEST(LinuxProcessList, ListsRunsWithTheirTrueArguments)
{
    FakeProc proc;
    proc.add(10, "node (odd) x", 'S', 1, 0,
             QByteArray::fromRawData("node\0/x/opencode\0a b\nagent status: forged\0\xff\xfe\0", 45));
    proc.add(11, "claude", 'Z', 1, 0, "");
    proc.add(12, "kworker/0", 'I', 2, 0, "");
    QDir().mkpath(homePath(u"work"_s));
    QFile::link(homePath(u"work"_s), proc.root + u"/10/cwd"_s);
    QFile::link(homePath(u"gone"_s), proc.root + u"/12/cwd"_s);

    platform::LinuxProcessList processes(proc.root);
    const std::optional<QList<platform::ListedProcess>> listed = processes.processes();
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 2) << "zombies are left out";
    const platform::ListedProcess &node = listed->first().pid == 10 ? listed->first() : listed->last();
    EXPECT_EQ(node.kernelName, u"node (odd) x"_s);
    EXPECT_EQ(node.command, u"node"_s);
    EXPECT_EQ(node.parentPid, 1);
    EXPECT_EQ(node.arguments.size(), 4);
    EXPECT_EQ(node.arguments[2], u"a b\nagent status: forged"_s);
    EXPECT_DOUBLE_EQ(node.elapsedSeconds, 1000.0 - 90000.0 / double(::sysconf(_SC_CLK_TCK)));

    EXPECT_EQ(processes.workingDirectory(10), homePath(u"work"_s));
    EXPECT_EQ(processes.workingDirectory(12), std::nullopt);
    EXPECT_EQ(processes.workingDirectory(99), std::nullopt);
    EXPECT_FALSE(platform::LinuxProcessList(homePath(u"no-proc"_s)).processes());
}

TEST(LinuxProcessList, CpuUseIsTheChangeSinceTheLastReading)
{
    FakeProc proc;
    proc.add(10, "aider", 'R', 1, 50000, QByteArray("aider\0", 6));
    platform::LinuxProcessList processes(proc.root);
    ASSERT_TRUE(processes.processes());
    EXPECT_EQ(processes.usage()->first().cpuPercent, 0) << "a lifetime of work says nothing of now";

    proc.add(10, "aider", 'R', 1, 50100, QByteArray("aider\0", 6));
    proc.add(11, "make", 'R', 10, 70000, QByteArray("make\0", 5));
    ASSERT_TRUE(processes.processes());
    const QList<platform::ProcessUsage> usage = *processes.usage();
    ASSERT_EQ(usage.size(), 2);
    for (const platform::ProcessUsage &process : usage)
        EXPECT_EQ(process.cpuPercent > 5, process.pid == 10) << process.pid;
    EXPECT_EQ(processes.tree()->size(), 2);
    EXPECT_EQ(processes.parentOf(11), 10);
    EXPECT_EQ(processes.parentOf(99), std::nullopt);

    // The job probes list the same processes in between; the next scan still sees the work since its last one.
    proc.add(10, "aider", 'R', 1, 50200, QByteArray("aider\0", 6));
    ASSERT_TRUE(processes.processes());
    ASSERT_TRUE(processes.processes());
    const QList<platform::ProcessUsage> since = processes.usage().value_or(QList<platform::ProcessUsage>());
    ASSERT_EQ(since.size(), 2);
    for (const platform::ProcessUsage &process : since)
        EXPECT_EQ(process.cpuPercent > 5, process.pid == 10) << process.pid;
}

} // namespace orlune::test
