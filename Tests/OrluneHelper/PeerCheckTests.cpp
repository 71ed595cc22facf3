#include "Tests/OrluneHelper/HelperFixture.h"

#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/UserFolders.h"
#include "Shared/HelperProtocol/HelperService.h"
#include "Shared/HelperProtocol/LivenessRecord.h"
#include "Tests/Support/Testing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlune::test {

namespace {

/// A plain client of the helper's socket, built beside the tests, which a test copies to pin it or to rewrite it.
QString hostilePeer()
{
    return QFileInfo(QFile::symLinkTarget(u"/proc/self/exe"_s)).path() + u"/HostilePeer"_s;
}

/// The peer's bytes, or those of another program of the same size: one that asks for the component "intruder".
QByteArray peerBytes(bool intruder)
{
    QByteArray bytes = readFile(hostilePeer());
    if (intruder)
        bytes.replace(QByteArray("component=genuine-peer"), QByteArray("component=intruder\0\0\0\0", 22));
    return bytes;
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

constexpr qint64 largeExecutable = 400 * 1024 * 1024;

} // namespace

/// The helper with this test program as the application and a copy of the plain peer as the watchdog, and peers that
/// try to be taken for them.
class PeerCheck : public HelperFixture {
protected:
    PeerCheck()
    {
        EXPECT_NE(peerBytes(true), peerBytes(false)) << "the peer's component is no longer where the tests rewrite it";
        copyPeer(genuine(), false);
        writePeerFile(pins(true));
    }

    /// This test program as the application and the genuine peer as the watchdog, with their sizes or not.
    QByteArray pins(bool withSizes) const
    {
        QByteArray file = u"app=%1\nwatchdog=%2\n"_s.arg(ownHash(), sha256(peerBytes(false))).toUtf8();
        if (withSizes)
            file += u"appSize=%1\nwatchdogSize=%2\n"_s.arg(QFileInfo(QFile::symLinkTarget(u"/proc/self/exe"_s)).size())
                        .arg(peerBytes(false).size())
                        .toUtf8();
        return file;
    }

    /// The application gives the helper up as unreachable when a ping takes longer.
    void expectPongWithinTheApplicationsLimit()
    {
        const auto started = std::chrono::steady_clock::now();
        const auto pong = perform(request(HelperOperation::ping), 2s);
        const auto took = std::chrono::steady_clock::now() - started;
        ASSERT_TRUE(pong) << pong.error().message;
        EXPECT_EQ(pong->message, u"pong"_s);
        EXPECT_LT(took, 2s);
    }

    QString genuine() const { return mac.directory() + u"/genuine/HostilePeer"_s; }
    QString program(const QString &name) const { return mac.directory() + u"/programs/"_s + name; }

    /// A large one is mostly a hole, so it costs no disk.
    QString copyPeer(const QString &path, bool intruder, qint64 size = 0)
    {
        writeFile(path, peerBytes(intruder), 0755);
        if (size > 0)
            QFile::resize(path, size);
        return path;
    }

    /// What the helper keeps: the leases and the journal.
    QByteArray stores() const
    {
        return readFile(statePath(u"backup.json"_s)) + readFile(statePath(u"requests.json"_s));
    }

    /// Why the helper refused the process that connected, or nothing.
    QString refusalOf(int pid)
    {
        const QString line = u"refused connection from pid %1: "_s.arg(pid);
        const QString log = helper->errors();
        const qsizetype at = log.indexOf(line);
        return at < 0 ? QString() : log.mid(at + line.size()).section(u'\n', 0, 0);
    }

    /// Waits for the peer's last word: "reply: ..." or "closed".
    static QString answerOf(Program &peer)
    {
        EXPECT_TRUE(
            eventually([&] { return peer.output().contains(u"reply: "_s) || peer.output().contains(u"closed"_s); }));
        return peer.output().remove(u"connected\n"_s).trimmed();
    }
};

/// Whether the helper notes the process at accept before or after its exec is a race; the test plays both orders by
/// holding the helper still until the exec is done.
TEST_F(PeerCheck, RefusesWhatIsWrittenAroundAnExecOfThePinnedProgram)
{
    helper = startHelper();
    const QString intruder = copyPeer(program(u"intruder"_s), true);
    struct Attack {
        const char *how;
        int delayMilliseconds;
    };
    // The process writes at once and then executes the pinned program; or its child writes, keeping its end, closing
    // it after writing, keeping it where no process holds it, or behind a genuine holder; the parent's copy closes on
    // its exec or not.
    const Attack attacks[] = {{"early", 0},    {"keep", 0},  {"keep-cloexec", 0}, {"close", 50},
                              {"cloexec", 50}, {"park", 50}, {"inherit", 50},     {"close", 1000}};
    for (const Attack &attack : attacks) {
        for (const bool execBeforeTheNote : {true, false}) {
            SCOPED_TRACE(u"%1 after %2 ms, exec before the note: %3"_s.arg(QLatin1StringView(attack.how))
                             .arg(attack.delayMilliseconds)
                             .arg(execBeforeTheNote)
                             .toStdString());
            if (execBeforeTheNote)
                helper->sendSignal(SIGSTOP);
            Program attacker(intruder,
                             {socketPath(), u"race"_s, QString::fromLatin1(attack.how),
                              QString::number(attack.delayMilliseconds), genuine()});
            const bool execed =
                eventually([&] { return QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(attacker.pid())) == genuine(); });
            if (execBeforeTheNote)
                helper->sendSignal(SIGCONT);
            ASSERT_TRUE(execed);
            const QString refused = u"refused connection from pid %1: "_s.arg(attacker.pid());
            EXPECT_TRUE(eventually([&] { return helperLogged(refused) || !stores().isEmpty(); })) << helper->errors();
            ASSERT_EQ(stores(), QByteArray()) << "served";
        }
    }
    EXPECT_TRUE(mac.value(u"lowPowerMode").isUndefined());
}

/// In a process namespace of its own, an unprivileged process may name any process of it as the writer.
TEST_F(PeerCheck, RefusesAChildThatClaimsToBeItsParentInANamespaceOfItsOwn)
{
    helper = startHelper();
    const QString intruder = copyPeer(program(u"intruder"_s), true);
    for (const bool execBeforeTheNote : {true, false}) {
        SCOPED_TRACE(execBeforeTheNote);
        if (execBeforeTheNote)
            helper->sendSignal(SIGSTOP);
        Program attacker(intruder, {socketPath(), u"forge"_s, genuine()});
        const auto parent = [&] { return attacker.output().section(u'\n', 0, 0).toInt(); };
        const bool execed = eventually([&] {
            return !attacker.isRunning()
                || (parent() > 0 && QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(parent())) == genuine());
        });
        if (execBeforeTheNote)
            helper->sendSignal(SIGCONT);
        if (!attacker.isRunning() && attacker.finish() == 3)
            GTEST_SKIP() << "this machine lets no one make a user namespace";
        ASSERT_TRUE(execed);
        ASSERT_TRUE(eventually([&] { return !refusalOf(parent()).isEmpty() || !stores().isEmpty(); }))
            << helper->errors();
        EXPECT_EQ(stores(), QByteArray()) << "served";
    }
    EXPECT_TRUE(mac.value(u"lowPowerMode").isUndefined());
}

TEST_F(PeerCheck, RefusesARequestWrittenBeforeTheExecOfThePinnedProgram)
{
    helper = startHelper();
    const QString intruder = copyPeer(program(u"intruder"_s), true);
    // The child writes once its parent runs the pinned program, and is gone before the helper looks.
    Program attacker(intruder, {socketPath(), u"fork-leave"_s, genuine()});
    ASSERT_TRUE(eventually([&] { return helperLogged(u"accepted connection from pid %1"_s.arg(attacker.pid())); }));
    attacker.sendSignal(SIGUSR1);
    ASSERT_TRUE(eventually([&] { return attacker.output().contains(u"sent"_s); }));
    EXPECT_TRUE(eventually([&] {
        return refusalOf(attacker.pid()).endsWith(u"wrote to its connection, which it did not make"_s);
    })) << helper->errors();
    EXPECT_TRUE(mac.value(u"lowPowerMode").isUndefined());
    EXPECT_EQ(stores(), QByteArray());
}

TEST_F(PeerCheck, RefusesAPinnedProgramThatGivesItsConnectionToAnother)
{
    helper = startHelper();
    const QString intruder = copyPeer(program(u"intruder"_s), true);
    Program giver(genuine(), {socketPath(), u"give"_s, intruder});
    EXPECT_EQ(answerOf(giver), u"closed"_s);
    EXPECT_TRUE(eventually([&] {
        return refusalOf(giver.pid()).endsWith(u"wrote to its connection, which it did not make"_s);
    })) << helper->errors();
    EXPECT_TRUE(mac.value(u"lowPowerMode").isUndefined());
    EXPECT_EQ(stores(), QByteArray());
}

TEST_F(PeerCheck, RefusesAPinnedExecutableRewrittenInPlaceWithItsTimesPutBack)
{
    helper = startHelper();
    const QString pinned = copyPeer(program(u"pinned"_s), false);
    Program first(pinned, {socketPath(), u"send"_s});
    EXPECT_THAT(answerOf(first).toStdString(), ::testing::HasSubstr("Low power mode enabled."));
    // A program that runs cannot be written to.
    EXPECT_EQ(first.finish(), 0);
    const QByteArray before = stores();

    struct stat original { };
    ASSERT_EQ(::stat(QFile::encodeName(pinned).constData(), &original), 0);
    QFile file(pinned);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(peerBytes(true)), original.st_size);
    file.close();
    const timespec times[2] = {original.st_atim, original.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(pinned).constData(), times, 0), 0);
    struct stat rewritten { };
    ASSERT_EQ(::stat(QFile::encodeName(pinned).constData(), &rewritten), 0);
    ASSERT_EQ(rewritten.st_ino, original.st_ino);
    ASSERT_EQ(rewritten.st_size, original.st_size);
    ASSERT_EQ(rewritten.st_mtim.tv_nsec, original.st_mtim.tv_nsec);

    Program second(pinned, {socketPath(), u"send"_s});
    EXPECT_EQ(answerOf(second), u"closed"_s);
    EXPECT_TRUE(eventually([&] {
        return helperLogged(u"refused connection from pid %1: its executable is neither the application nor the "
                            "watchdog"_s.arg(second.pid()));
    })) << helper->errors();
    EXPECT_EQ(stores(), before);
}

TEST_F(PeerCheck, ChecksEveryRequestOnAConnectionAgain)
{
    helper = startHelper();
    const QString intruder = copyPeer(program(u"intruder"_s), true);
    // The pinned program is served, then the same process runs another one and asks again on the same connection.
    Program peer(genuine(), {socketPath(), u"handoff"_s, intruder});
    EXPECT_EQ(peer.finish(), 0);
    const QStringList answers = peer.output().trimmed().split(u'\n');
    ASSERT_EQ(answers.size(), 2) << peer.output();
    EXPECT_THAT(answers[0].toStdString(), ::testing::HasSubstr("Low power mode enabled."));
    EXPECT_EQ(answers[1], u"closed"_s);
    EXPECT_TRUE(helperLogged(u"refused connection from pid %1: its executable is neither the application nor the "
                             "watchdog"_s.arg(peer.pid())))
        << helper->errors();
    EXPECT_FALSE(stores().contains("intruder"));
}

/// As a peer file written before it named the sizes of the executables has it: every executable is read.
TEST_F(PeerCheck, AnswersTheApplicationWithinItsLimitWhileALargeExecutableIsRead)
{
    writePeerFile(pins(false));
    helper = startHelper();
    ok(request(HelperOperation::ping));
    const QString large = copyPeer(program(u"large"_s), true, largeExecutable);
    Program busy(large, {socketPath(), u"send"_s});
    ASSERT_TRUE(eventually([&] { return busy.output().contains(u"connected"_s); }));

    expectPongWithinTheApplicationsLimit();
    EXPECT_FALSE(busy.output().contains(u"closed"_s)) << "the large executable was read before the ping was answered";
    EXPECT_EQ(answerOf(busy), u"closed"_s);
    QFile::remove(large);
}

TEST_F(PeerCheck, AnswersTheApplicationWithinItsLimitWhilePeersWithLargeExecutablesFlood)
{
    helper = startHelper();
    // More of them than the helper keeps hashes for, each connecting again as soon as it is refused.
    QStringList flood{socketPath(), u"flood"_s};
    for (int peer = 0; peer < 24; ++peer)
        flood << copyPeer(program(u"large-%1"_s.arg(peer)), true, largeExecutable);
    Program flooding(hostilePeer(), flood);
    ASSERT_TRUE(eventually([&] { return helper->errors().count(u" connection from pid "_s) >= 48; }));

    for (int ping = 0; ping < 5; ++ping) {
        expectPongWithinTheApplicationsLimit();
    }
    EXPECT_TRUE(helperLogged(u"its executable is neither the application nor the watchdog"_s));
    EXPECT_TRUE(mac.value(u"lowPowerMode").isUndefined());
}

namespace {

/// The most memory the process has had in use at any one moment, in bytes.
qint64 peakMemoryOf(int pid)
{
    const QString status = QString::fromLatin1(readFile(u"/proc/%1/status"_s.arg(pid)));
    return status.section(u"VmHWM:"_s, 1).section(u"kB"_s, 0, 0).trimmed().toLongLong() * 1024;
}

/// This process's soft limit of open descriptors, which the programs that it starts inherit, while the value lives.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_original);
        rlimit changed = m_original;
        changed.rlim_cur = std::min(soft, m_original.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &changed);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_original); }
    DescriptorLimit(const DescriptorLimit &) = delete;
    DescriptorLimit &operator=(const DescriptorLimit &) = delete;

    static rlim_t soft()
    {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        return limit.rlim_cur;
    }

private:
    rlimit m_original{};
};

} // namespace

/// As a peer file written before it named the sizes has it, so that the check of a large executable takes a while.
TEST_F(PeerCheck, HoldsNoMoreThanAFrameOfWhatAPeerWritesWhileItsCheckWaits)
{
    writePeerFile(pins(false));
    helper = startHelper();
    ok(request(HelperOperation::ping));
    const qint64 before = peakMemoryOf(helper->pid());
    const QString large = copyPeer(program(u"large"_s), true, largeExecutable);
    Program pouring(large, {socketPath(), u"pour"_s, QString::number(100 << 20)});
    EXPECT_TRUE(answerOf(pouring).endsWith(u"closed"_s)) << pouring.output();
    EXPECT_TRUE(helperLogged(u"refused connection from pid %1: its executable is neither the application nor the "
                             "watchdog"_s.arg(pouring.pid())))
        << helper->errors();
    EXPECT_LT(peakMemoryOf(helper->pid()) - before, 8 << 20) << pouring.output();
    QFile::remove(large);
}

TEST_F(PeerCheck, AnswersTheApplicationWhileOthersHoldMoreIdleConnectionsThanItHasDescriptors)
{
    constexpr int held = 1100;
    constexpr int holders = 20;
    {
        // As its unit starts it.
        const DescriptorLimit unitLimit(1024);
        helper = startHelper();
    }
    const DescriptorLimit room(held + 64);
    if (DescriptorLimit::soft() < held + 64)
        GTEST_SKIP() << "this machine lets no process hold " << held << " descriptors";
    const QString intruder = copyPeer(program(u"intruder"_s), true);
    Program holding(intruder, {socketPath(), u"hold"_s, QString::number(held), QString::number(holders)});
    ASSERT_TRUE(eventually([&] { return holding.output().count(u"held"_s) == holders; })) << holding.errors();
    // Each connection is accepted or refused, each with a line of its own.
    EXPECT_TRUE(eventually([&] { return helper->errors().count(u" connection from pid "_s) >= held; }));

    EXPECT_EQ(ok(request(HelperOperation::ping)).message, u"pong"_s);
    EXPECT_LT(QDir(u"/proc/%1/fd"_s.arg(helper->pid())).count(), 512u);
    EXPECT_FALSE(helperLogged(u"it has ended"_s));
}

namespace {

/// As a rebuild leaves it: another file in its place, with other contents.
void rebuild(const QString &executable, const QByteArray &version)
{
    writeFile(executable + u".new"_s, readFile(executable) + version, 0755);
    ASSERT_EQ(
        ::rename(QFile::encodeName(executable + u".new"_s).constData(), QFile::encodeName(executable).constData()), 0);
}

} // namespace

/// The real application and watchdog, from a copy of the bundle that a test may rebuild.
class InstalledHelper : public HelperFixture {
protected:
    InstalledHelper()
    {
        Program copy(u"/bin/cp"_s, {u"-a"_s, Bundle::current().path(), mac.directory() + u"/copy"_s});
        EXPECT_EQ(copy.finish(), 0);
    }
    ~InstalledHelper() override
    {
        // What the simulated Mac's service manager started for this test.
        for (const QJsonValue pid : mac.value(u"services"_s).toObject()) {
            if (QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(pid.toInteger())).startsWith(mac.directory() + u'/'))
                ::kill(pid_t(pid.toInteger()), SIGKILL);
        }
    }

    QString application() const { return mac.directory() + u"/copy/Contents/MacOS/Orlune"_s; }
    QString watchdog() const { return mac.directory() + u"/copy/Contents/MacOS/OrluneWatchdog"_s; }

    QString orlune(const QString &flag) const
    {
        Program run(application(), {flag});
        EXPECT_EQ(run.finish(), 0);
        return run.output();
    }

    /// Runs the watchdog after an application that died holding a session, and gives what it logged.
    QByteArray watchdogAfterADeadApplication() const
    {
        LivenessRecord dead;
        dead.pid = int(::getpid());
        dead.processStartTime = 1;
        dead.armed = true;
        writeFile(UserFolders::support() + u"/liveness.json"_s, *dead.encode(), 0600);
        Program run(watchdog());
        EXPECT_EQ(run.finish(), 0);
        return readFile(UserFolders::support() + u"/watchdog.log"_s);
    }
};

TEST_F(InstalledHelper, TheApplicationAndTheWatchdogPassAlsoAfterAReinstallThatChangesThem)
{
    EXPECT_THAT(orlune(u"--install-helper-admin"_s).toStdString(), ::testing::HasSubstr("reachable: true"));
    EXPECT_THAT(orlune(u"--helper-status"_s).toStdString(), ::testing::HasSubstr("reachable: true"));
    EXPECT_THAT(watchdogAfterADeadApplication().toStdString(),
                ::testing::HasSubstr("restoreSession: No session settings to restore."));

    const QByteArray peerFile = readFile(systemPath(HelperService::peerConfigPath));
    EXPECT_TRUE(peerFile.contains("\nappSize=") && peerFile.contains("\nwatchdogSize=")) << peerFile.toStdString();
    rebuild(application(), "\n2");
    rebuild(watchdog(), "\n2");
    QFile::remove(UserFolders::support() + u"/watchdog.log"_s);
    EXPECT_THAT(orlune(u"--reinstall-helper"_s).toStdString(), ::testing::HasSubstr("reachable: true"));
    EXPECT_NE(readFile(systemPath(HelperService::peerConfigPath)), peerFile);
    EXPECT_THAT(orlune(u"--helper-status"_s).toStdString(), ::testing::HasSubstr("reachable: true"));
    EXPECT_THAT(watchdogAfterADeadApplication().toStdString(),
                ::testing::HasSubstr("restoreSession: No session settings to restore."));
}

} // namespace orlune::test
