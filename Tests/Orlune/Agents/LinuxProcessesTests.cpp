#include "Platform/Linux/Processes/LinuxProcessList.h"
#include "Tests/Support/Testing.h"

#include <QDir>

#include <unistd.h>

namespace orlune::test {

namespace {

/// A /proc of our own making.
struct FakeProc {
    FakeProc() { writeFile(root + u"/uptime"_s, "1000.00 4000.00\n"); }

    void add(int pid, const QByteArray &name, char state, int parent, quint64 cpuTicks, const QByteArray &cmdline,
             quint64 childTicks = 0, quint64 startTicks = 90000)
    {
        const QString folder = root + u'/' + QString::number(pid);
        // From the state on; the start, in ticks since boot, is the twentieth.
        writeFile(folder + u"/stat"_s,
                  QByteArray::number(pid) + " (" + name + ") " + state + ' ' + QByteArray::number(parent)
                      + " 0 0 0 0 0 0 0 0 0 " + QByteArray::number(cpuTicks) + " 0 " + QByteArray::number(childTicks)
                      + " 0 20 0 1 0 " + QByteArray::number(startTicks) + " 0 0\n");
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
    const auto busy = [](platform::LinuxProcessList &processes) {
        QList<int> pids;
        for (const platform::ProcessUsage &process : processes.usage().value_or(QList<platform::ProcessUsage>()))
            if (process.cpuPercent > 5)
                pids.append(process.pid);
        std::ranges::sort(pids);
        return pids;
    };
    // Each run started 100 s ago. A run seen for the first time counts its average so far.
    FakeProc proc;
    proc.add(10, "aider", 'S', 1, 1000, QByteArray("aider\0", 6));
    proc.add(11, "pi", 'S', 1, 2, QByteArray("pi\0", 3));
    platform::LinuxProcessList processes(proc.root);
    ASSERT_TRUE(processes.processes());
    EXPECT_EQ(busy(processes), QList<int>{10});

    // Then only what changed since counts: its own time, and that of children it waited for meanwhile.
    proc.add(11, "pi", 'S', 1, 2, QByteArray("pi\0", 3), 100);
    proc.add(12, "make", 'R', 10, 70000, QByteArray("make\0", 5));
    proc.add(13, "cc1", 'R', 12, 30000, QByteArray("cc1\0", 4));
    ASSERT_TRUE(processes.processes());
    EXPECT_EQ(busy(processes), (QList<int>{11, 12, 13})) << "a lifetime of work says nothing of now";
    EXPECT_EQ(processes.tree()->size(), 4);
    EXPECT_EQ(processes.parentOf(12), 10);
    EXPECT_EQ(processes.parentOf(99), std::nullopt);

    // A branch that ended, first unwaited and then waited for, adds to its parent only what was not seen of it.
    QDir(proc.root + u"/13"_s).removeRecursively();
    proc.add(12, "make", 'Z', 10, 70050, "", 30000);
    ASSERT_TRUE(processes.processes());
    EXPECT_EQ(processes.tree()->size(), 2) << "an ended process is listed to no one";
    EXPECT_TRUE(busy(processes).isEmpty());
    QDir(proc.root + u"/12"_s).removeRecursively();
    proc.add(10, "aider", 'S', 1, 1000, QByteArray("aider\0", 6), 100050);
    ASSERT_TRUE(processes.processes());
    EXPECT_TRUE(busy(processes).isEmpty());

    // The job probes list the same processes in between; the next scan still sees the work since its last one.
    proc.add(10, "aider", 'R', 1, 1100, QByteArray("aider\0", 6), 100050);
    ASSERT_TRUE(processes.processes());
    ASSERT_TRUE(processes.processes());
    EXPECT_EQ(busy(processes), QList<int>{10});
}

TEST(LinuxProcessList, TheEnvironmentOfEachOfOurRunsIsReadOnce)
{
    using Variables = QHash<QString, QString>;
    FakeProc proc;
    const auto startedWith = [&](int pid, const QByteArray &environment) {
        writeFile(proc.root + u'/' + QString::number(pid) + u"/environ"_s, environment);
    };
    proc.add(10, "kilo", 'S', 1, 0, QByteArray("kilo\0", 5));
    startedWith(10, QByteArray("HOME=/h\0XDG_DATA_HOME=/data\0EMPTY=\0=odd\0", 40));
    platform::LinuxProcessList processes(proc.root);
    EXPECT_EQ(processes.environment(10, {u"XDG_DATA_HOME"_s, u"EMPTY"_s, u"UNSET"_s}),
              (Variables{{u"XDG_DATA_HOME"_s, u"/data"_s}, {u"EMPTY"_s, QString()}}));

    startedWith(10, QByteArray("XDG_DATA_HOME=/elsewhere\0", 25));
    EXPECT_EQ(processes.environment(10, {u"XDG_DATA_HOME"_s}), (Variables{{u"XDG_DATA_HOME"_s, u"/data"_s}}))
        << "the same run";
    proc.add(10, "kilo", 'S', 1, 0, QByteArray("kilo\0", 5), 0, 95000);
    EXPECT_EQ(processes.environment(10, {u"XDG_DATA_HOME"_s}), (Variables{{u"XDG_DATA_HOME"_s, u"/elsewhere"_s}}))
        << "another run with the same pid";

    proc.add(11, "kilo", 'S', 1, 0, QByteArray("kilo\0", 5));
    startedWith(11, QByteArray(300 * 1024, 'a'));
    EXPECT_EQ(processes.environment(11, {u"XDG_DATA_HOME"_s}), std::nullopt) << "too large to be read whole";
    EXPECT_EQ(processes.environment(12, {u"XDG_DATA_HOME"_s}), std::nullopt);
    proc.add(13, "kilo", 'S', 1, 0, QByteArray("kilo\0", 5));
    startedWith(13, QByteArray("XDG_DATA_HOME=/theirs\0", 22));
    // Only one who may give the folder away can make it another user's.
    if (::geteuid() == 0 && ::chown(QFile::encodeName(proc.root + u"/13"_s).constData(), 65534, 65534) == 0) {
        EXPECT_EQ(processes.environment(13, {u"XDG_DATA_HOME"_s}), std::nullopt) << "another user's";
    }
}

} // namespace orlune::test
