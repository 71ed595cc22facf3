#include "Tests/OrluneHelper/HelperFixture.h"

#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/UserFolders.h"
#include "Shared/HelperProtocol/HelperService.h"
#include "Shared/HelperProtocol/LivenessRecord.h"
#include "Tests/Support/Testing.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonObject>

#include <csignal>
#include <fcntl.h>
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
        writePeerFile(u"app=%1\nwatchdog=%2\n"_s.arg(ownHash(), sha256(peerBytes(false))).toUtf8());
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

    /// Waits for the peer's last word: "reply: ..." or "closed".
    static QString answerOf(Program &peer)
    {
        EXPECT_TRUE(
            eventually([&] { return peer.output().contains(u"reply: "_s) || peer.output().contains(u"closed"_s); }));
        return peer.output().remove(u"connected\n"_s).trimmed();
    }
};

TEST_F(PeerCheck, RefusesTheForkedChildOfAProcessThatBecameThePinnedProgram)
{
    helper = startHelper();
    const QString intruder = copyPeer(program(u"intruder"_s), true);
    const QString large = copyPeer(program(u"large"_s), true, largeExecutable);
    // Whether or not the descriptor closes on exec, the child holds it, and it runs another program.
    for (const bool closeOnExec : {false, true}) {
        SCOPED_TRACE(closeOnExec);
        // While the helper reads a large executable, so that it looks at the parent only after the exec.
        Program busy(large, {socketPath(), u"send"_s});
        ASSERT_TRUE(eventually([&] { return busy.output().contains(u"connected"_s); }));
        Program attacker(intruder, {socketPath(), u"fork"_s, closeOnExec ? u"1"_s : u"0"_s, genuine()});
        EXPECT_EQ(answerOf(attacker), u"closed"_s);
        // Refused for having run another program since it connected, or for the child, whichever is seen first.
        EXPECT_TRUE(eventually([&] { return helperLogged(u"refused connection from pid %1: "_s.arg(attacker.pid())); }))
            << helper->errors();
    }
    EXPECT_TRUE(mac.value(u"lowPowerMode").isUndefined());
    EXPECT_EQ(stores(), QByteArray());
    QFile::remove(large);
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
        return helperLogged(
            u"refused connection from pid %1: it has started another program since it connected"_s.arg(attacker.pid()));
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
        return helperLogged(
            u"refused connection from pid %1: its end of the connection is also held by pid "_s.arg(giver.pid()));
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

TEST_F(PeerCheck, AnswersTheApplicationWithinItsLimitWhileALargeExecutableIsRead)
{
    helper = startHelper();
    ok(request(HelperOperation::ping));
    const QString large = copyPeer(program(u"large"_s), true, largeExecutable);
    Program busy(large, {socketPath(), u"send"_s});
    ASSERT_TRUE(eventually([&] { return busy.output().contains(u"connected"_s); }));

    const auto started = std::chrono::steady_clock::now();
    const auto pong = perform(request(HelperOperation::ping), 2s);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(pong) << pong.error().message;
    EXPECT_EQ(pong->message, u"pong"_s);
    EXPECT_LT(took, 2s);
    EXPECT_FALSE(busy.output().contains(u"closed"_s)) << "the large executable was read before the ping was answered";
    EXPECT_EQ(answerOf(busy), u"closed"_s);
    QFile::remove(large);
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
