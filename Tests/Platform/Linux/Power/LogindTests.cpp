#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/UserFolders.h"
#include "Tests/Platform/Linux/PrivateBus.h"
#include "Tests/Support/Namespaces.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <csignal>
#include <sys/mount.h>

namespace orlune::test {

namespace {

const QString systemBus = u"unix:path=/run/dbus/system_bus_socket"_s;

/// Runs the current test again as the first process of new PID, mount and network namespaces, where a login manager
/// of its own can run without touching this machine's.
void runInsideSandbox()
{
    runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
}

QString inhibitors()
{
    QProcess list;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, systemBus);
    list.setProcessEnvironment(environment);
    list.start(u"systemd-inhibit"_s, {u"--list"_s, u"--no-pager"_s, u"--no-legend"_s});
    list.waitForFinished();
    return list.exitCode() == 0 ? QString::fromUtf8(list.readAllStandardOutput()) : u"unavailable"_s;
}

/// The locks by which Orlune blocks, by what they block. Its delay lock, which only holds a sleep until Orlune has
/// answered it, blocks nothing.
QStringList orluneLocks()
{
    QStringList locks;
    for (const QString &line : inhibitors().split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList columns = line.simplified().split(u' ');
        if (columns.value(0) == u"Orlune" && columns.constLast() == u"block")
            locks.append(columns.value(5));
    }
    locks.sort();
    return locks;
}

/// Each of Orlune's locks as "what: why (mode)", as the list shows them to whoever asks what keeps the machine up.
QStringList orluneLockReasons()
{
    QStringList reasons;
    for (const QString &line : inhibitors().split(u'\n', Qt::SkipEmptyParts)) {
        // Who, uid, user, pid, command, what, the words of the reason, mode.
        const QStringList columns = line.simplified().split(u' ');
        if (columns.value(0) == u"Orlune" && columns.size() > 7)
            reasons.append(columns[5] + u": "_s + columns.mid(6, columns.size() - 7).join(u' ') + u" ("_s
                           + columns.constLast() + u')');
    }
    reasons.sort();
    return reasons;
}

const QStringList armedLocks{u"handle-lid-switch"_s, u"sleep:idle"_s};
/// The two blocks of an armed session, and the delay lock by which Orlune gets ready for every sleep.
const QList<bool> armedDescriptorsClosing{true, true, true};

/// Whether each of the process's descriptors of inhibitor locks closes on exec, by their count.
QList<bool> lockDescriptorsCloseOnExec(int pid)
{
    constexpr unsigned closeOnExec = 02000000;
    QList<bool> closing;
    const QDir descriptors(u"/proc/%1/fd"_s.arg(pid));
    for (const QString &name : descriptors.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        if (!QFile::symLinkTarget(descriptors.filePath(name)).startsWith(u"/run/systemd/inhibit/"))
            continue;
        const QString info = QString::fromUtf8(readFile(u"/proc/%1/fdinfo/%2"_s.arg(pid).arg(name)));
        const QString flags = info.section(u"flags:"_s, 1).section(u'\n', 0, 0).trimmed();
        closing.append(flags.toUInt(nullptr, 8) & closeOnExec);
    }
    return closing;
}

class LogindTest : public ::testing::Test {
protected:
    void startBus()
    {
        ASSERT_EQ(::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755"), 0);
        QDir().mkpath(u"/run/dbus"_s);
        QDir().mkpath(u"/run/systemd"_s);
        startBusDaemon();
    }

    void startBusDaemon()
    {
        bus.emplace(u"dbus-daemon"_s,
                    QStringList{u"--system"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
        waitForBusAddress(*bus);
    }

    static void stop(std::optional<Program> &program)
    {
        program->sendSignal(SIGTERM);
        program->finish();
        program.reset();
    }

    /// What the login manager keeps of its locks across its own restarts.
    static void forgetLocks() { QDir(u"/run/systemd/inhibit"_s).removeRecursively(); }

    void startLoginManager()
    {
        logind.emplace(u"/lib/systemd/systemd-logind"_s, QStringList(), environment);
        ASSERT_TRUE(eventually([] { return inhibitors() != u"unavailable"; })) << logind->errors();
    }

    /// The login manager, and Orlune with no built-in component that holds the session of its own accord.
    void startWithoutComponents()
    {
        startBus();
        startLoginManager();
        writeFile(homePath(u"Library/Preferences/orlune.app.json"_s), R"({"enabledComponentIDs": []})");
    }

    /// Opens the URL in the running Orlune, or starts it.
    void open(const QString &url)
    {
        Program opener(Bundle::current().application(), {url}, environment);
        EXPECT_EQ(opener.finish(), 0);
    }

    QJsonObject liveness() const { return json(readFile(supportPath(u"liveness.json"_s))); }

    const QMap<QString, QString> environment{{u"DBUS_SYSTEM_BUS_ADDRESS"_s, systemBus}};
    std::optional<Program> bus;
    std::optional<Program> logind;
};

TEST_F(LogindTest, AnArmedSessionBlocksSleepAndTheLidSwitchUntilItEnds)
{
    if (!isInsideNamespaces())
        return runInsideSandbox();
    startWithoutComponents();

    std::optional<Program> orlune(std::in_place, Bundle::current().application(), QStringList{u"orlune://arm"_s},
                                  environment);
    ASSERT_TRUE(eventually([] { return orluneLocks() == armedLocks; })) << inhibitors();
    EXPECT_TRUE(eventually([&] { return liveness()[u"armed"] == true; }));
    EXPECT_TRUE(eventually([&] { return lockDescriptorsCloseOnExec(orlune->pid()) == armedDescriptorsClosing; }))
        << lockDescriptorsCloseOnExec(orlune->pid()).size();

    open(u"orlune://disarm"_s);
    EXPECT_TRUE(eventually([] { return orluneLocks().isEmpty(); })) << inhibitors();

    // Applied twice, the lid-close lock is still held once.
    open(u"orlune://arm"_s);
    open(u"orlune://arm"_s);
    ASSERT_TRUE(eventually([] { return orluneLocks() == armedLocks; })) << inhibitors();
    EXPECT_EQ(lockDescriptorsCloseOnExec(orlune->pid()), armedDescriptorsClosing);
    orlune->sendSignal(SIGTERM);
    EXPECT_EQ(orlune->finish(), 0);
    EXPECT_TRUE(orluneLocks().isEmpty()) << inhibitors();
    EXPECT_FALSE(QFile::exists(supportPath(u"liveness.json"_s)));
    EXPECT_TRUE(logged(u"disarmed (Orlune quit)"_s));

    orlune.emplace(Bundle::current().application(), QStringList{u"orlune://arm"_s}, environment);
    ASSERT_TRUE(eventually([] { return orluneLocks() == armedLocks; })) << inhibitors();
    ASSERT_TRUE(eventually([&] { return liveness()[u"armed"] == true; }));
    orlune->sendSignal(SIGKILL);
    orlune->finish();
    EXPECT_TRUE(eventually([] { return orluneLocks().isEmpty(); })) << inhibitors();
    EXPECT_EQ(liveness()[u"armed"], true) << "the watchdog must see the session that was cut off";
}

TEST_F(LogindTest, TheLocksSayWhyInThisPlatformsWords)
{
    if (!isInsideNamespaces())
        return runInsideSandbox();
    startWithoutComponents();

    Program orlune(Bundle::current().application(), {u"orlune://arm"_s}, environment);
    const QStringList armed{u"handle-lid-switch: Orlune: keeping the computer awake with the lid closed (block)"_s,
                            u"sleep: Orlune finishes its work before the computer sleeps (delay)"_s,
                            u"sleep:idle: Orlune: keeping the computer awake (block)"_s};
    EXPECT_TRUE(eventually([] { return orluneLockReasons().size() == 3; })) << inhibitors();
    EXPECT_EQ(orluneLockReasons(), armed) << inhibitors();
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

TEST_F(LogindTest, AProgramThatTakesTheLidSwitchWhileArmedIsNamedAndTheLidIsNotPromisedWhileItHoldsIt)
{
    if (!isInsideNamespaces())
        return runInsideSandbox();
    startWithoutComponents();
    Program orlune(Bundle::current().application(), {u"orlune://arm"_s}, environment);
    ASSERT_TRUE(eventually([] { return orluneLocks() == armedLocks; })) << inhibitors();
    // What the status says now: the answer to a new question.
    const auto status = [this](const QString &line) {
        const auto answers = [&] { return logMessages().count(u"status: "_s + line); };
        const qsizetype before = answers();
        open(u"orlune://status"_s);
        return eventually([&] { return answers() > before; });
    };
    EXPECT_TRUE(status(u"Armed. Close the lid."_s)) << logMessages().join(u'\n');

    const QString keeper = u"Lid Keeper (closing the lid suspends)"_s;
    std::optional<Program> keeping(std::in_place, u"systemd-inhibit"_s,
                                   QStringList{u"--what=handle-lid-switch"_s, u"--who=Lid Keeper"_s,
                                               u"--why=closing the lid suspends"_s, u"--mode=block"_s, u"sleep"_s,
                                               u"600"_s},
                                   environment);
    EXPECT_TRUE(eventually([&] {
        return logged(u"the lid switch is also held by "_s + keeper + u"; closing the lid may still suspend"_s);
    })) << logMessages().join(u'\n');
    EXPECT_TRUE(status(u"Armed. Keep the lid open: another program handles it."_s)) << logMessages().join(u'\n');

    keeping.reset();
    EXPECT_TRUE(eventually([&] { return logged(u"the lid is no longer handled by "_s + keeper); }))
        << logMessages().join(u'\n');
    EXPECT_TRUE(status(u"Armed. Close the lid."_s)) << logMessages().join(u'\n');
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

TEST_F(LogindTest, ThroughRestartsOfTheLoginManagerAndTheBusTheSessionIsHeldAgainOrEnds)
{
    if (!isInsideNamespaces())
        return runInsideSandbox();
    startWithoutComponents();
    // A KDE session, whose power manager is told to leave the lid alone while the lid switch is held.
    Program sessionBus(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
    QMap<QString, QString> inKde = environment;
    inKde.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, waitForBusAddress(sessionBus));
    Program powerdevil(u"/usr/bin/python3"_s,
                       {u"-m"_s, u"dbusmock"_s, u"org.kde.Solid.PowerManagement"_s, u"/org/kde/Solid/PowerManagement"_s,
                        u"org.kde.Solid.PowerManagement"_s},
                       inKde);
    const QString profiles = UserFolders::desktopConfiguration() + u"/powermanagementprofilesrc"_s;
    writeFile(profiles, "[Battery][HandleButtonEvents]\nlidAction=1\n");
    ASSERT_TRUE(eventually([&] {
        return Program(u"busctl"_s,
                       {u"--address="_s + inKde.value(u"DBUS_SESSION_BUS_ADDRESS"_s), u"status"_s,
                        u"org.kde.Solid.PowerManagement"_s})
                   .finish()
            == 0;
    })) << powerdevil.errors();
    Program orlune(Bundle::current().application(), {u"orlune://arm"_s}, inKde);
    ASSERT_TRUE(eventually([] { return orluneLocks() == armedLocks; })) << inhibitors();
    EXPECT_TRUE(eventually([&] { return readFile(profiles).contains("lidAction=0"); }))
        << readFile(profiles).toStdString();

    // It keeps its locks across a restart, and so nothing needs taking again.
    stop(logind);
    startLoginManager();
    EXPECT_TRUE(eventually([] { return orluneLocks() == armedLocks; })) << inhibitors();

    stop(logind);
    forgetLocks();
    startLoginManager();
    EXPECT_TRUE(eventually([] { return orluneLocks() == armedLocks; })) << inhibitors();
    EXPECT_TRUE(eventually([] { return logged(u"re-applied lid-close flag after the system let go of it"_s); }));
    EXPECT_TRUE(eventually([] { return logged(u"re-took power assertion 2 after the system let go of it"_s); }));

    // The bus takes the login manager with it; the new bus needs a new connection.
    stop(logind);
    stop(bus);
    forgetLocks();
    startBusDaemon();
    startLoginManager();
    EXPECT_TRUE(eventually([] { return orluneLocks() == armedLocks; })) << inhibitors();
    EXPECT_EQ(liveness()[u"armed"], true);

    // Gone for good: the session ends rather than show armed while nothing holds the Mac.
    stop(logind);
    EXPECT_TRUE(eventually([] { return logged(u"disarmed (the Mac dropped the keep-awake assertion)"_s); }, 30s));
    EXPECT_EQ(readFile(profiles), "[Battery][HandleButtonEvents]\nlidAction=1\n") << "the lid is the desktop's again";
    EXPECT_TRUE(eventually([&] { return liveness()[u"armed"] == false; }));
    startLoginManager();
    EXPECT_TRUE(eventually([] { return orluneLocks().isEmpty(); })) << inhibitors();
    EXPECT_TRUE(orlune.isRunning());
}

TEST_F(LogindTest, AWorkingAgentKeepsTheMacAwakeThroughFinishWorkThenSleep)
{
    if (!isInsideNamespaces())
        return runInsideSandbox();
    startBus();
    startLoginManager();
    writeFile(homePath(u"Library/Preferences/orlune.app.json"_s),
              R"({"enabledComponentIDs": ["finishWorkThenSleep"]})");

    // A stand-in agent: a busy process whose name is that of a coding agent.
    const QString agent = homePath(u"bin/aider"_s);
    writeFile(agent, "#!/bin/sh\nwhile :; do :; done\n", 0755);
    std::optional<Program> working(std::in_place, agent);
    Program orlune(Bundle::current().application(), {}, environment);
    ASSERT_TRUE(eventually([] { return orluneLocks() == armedLocks; }, 60s)) << inhibitors();
    EXPECT_TRUE(eventually([] { return logged(u"component finishWorkThenSleep armed the session"_s); }));

    working.reset();
    open(u"orlune://disarm"_s);
    EXPECT_TRUE(eventually([] { return orluneLocks().isEmpty(); })) << inhibitors();
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

TEST_F(LogindTest, WithoutALoginManagerAnArmIsRefusedAndOrluneRunsOn)
{
    if (!isInsideNamespaces())
        return runInsideSandbox();
    startBus();

    Program orlune(Bundle::current().application(), {u"orlune://arm"_s}, environment);
    ASSERT_TRUE(eventually([] { return logged(u"root-domain lid-close control enable failed (-536870201)"_s); }));
    open(u"orlune://status"_s);
    EXPECT_TRUE(eventually([] { return logged(u"status: Off. Closing the lid sleeps your computer."_s); }));
    EXPECT_TRUE(orlune.isRunning());
    EXPECT_TRUE(orluneLocks().isEmpty());
}

TEST_F(LogindTest, ASystemBusThatComesUpAfterTheLaunchIsUsedByTheNextArm)
{
    if (!isInsideNamespaces())
        return runInsideSandbox();
    ASSERT_EQ(::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755"), 0);
    QDir().mkpath(u"/run/dbus"_s);
    QDir().mkpath(u"/run/systemd"_s);
    writeFile(homePath(u"Library/Preferences/orlune.app.json"_s), R"({"enabledComponentIDs": []})");

    Program orlune(Bundle::current().application(), {u"orlune://arm"_s}, environment);
    ASSERT_TRUE(eventually([] { return logged(u"root-domain lid-close control unavailable"_s); }));

    startBusDaemon();
    startLoginManager();
    open(u"orlune://arm"_s);
    EXPECT_TRUE(eventually([] { return orluneLocks() == armedLocks; })) << inhibitors();
    EXPECT_TRUE(eventually([&] { return liveness()[u"armed"] == true; }));
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

} // namespace

} // namespace orlune::test
