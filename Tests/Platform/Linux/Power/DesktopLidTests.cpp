#include "Shared/Foundation/Bundle.h"
#include "Tests/Platform/Linux/Power/DesktopSession.h"
#include "Tests/Platform/Linux/PrivateBus.h"
#include "Tests/Support/Namespaces.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"
#include "Tests/Support/XServer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <list>
#include <map>
#include <sys/mount.h>
#include <sys/stat.h>

namespace orlune::test {

namespace {

enum class Desktop { xfce, kde };

struct PowerManager {
    const char16_t *service;
    const char16_t *program;
    /// How long the user may be idle before it suspends, as configured below: a minute, the least Xfce takes.
    Seconds idleSuspend;
    /// The user's own lid setting as the test finds it, and as it must be after Orlune let go.
    const char16_t *lidSettingBefore;
};

const std::map<Desktop, PowerManager> powerManagers{
    {Desktop::xfce,
     {u"org.xfce.PowerManager", u"/usr/bin/xfce4-power-manager", 60s, u"logind-handle-lid-switch: unset"}},
    {Desktop::kde,
     {u"org.kde.Solid.PowerManagement", u"/usr/lib/x86_64-linux-gnu/libexec/org_kde_powerdevil", 60s, u"lidAction=1"}},
};

/// A laptop in KDE or Xfce with the real power manager of Debian 12, set to suspend on battery when the user has been
/// idle for a minute and when the lid closes (KDE's own default profile closes the lid that way too).
class PowerManagedDesktop {
public:
    PowerManagedDesktop(Desktop desktop, const QString &folder, const QString &display)
        : m_desktop(desktop)
        , m_session(folder, display, writeLoginManagerStandIn(prepared(folder)))
        // An administrator's settings for KDE lie in a folder of the desktop's own, before the system's.
        , m_environment{{u"XDG_CONFIG_DIRS"_s, m_session.userFolder(u"xdg"_s) + u":/etc/xdg"_s}}
    {
        // Whether the user may suspend is the policy daemon's to say, which judges by a login session of the real
        // login manager; so it is played, and lets the user.
        m_session.startMock(u"polkitd"_s, {});
        if (m_desktop == Desktop::xfce)
            configureXfce();
        else
            configureKde();
    }

    Program &runOrlune(const QStringList &arguments) { return m_session.runOrluneAsTheUser(arguments, m_environment); }
    void tell(const QString &url) { runOrlune({url}).finish(); }
    QStringList orluneLog() const { return m_session.orluneLog(); }
    bool orluneLogged(const QString &line) const { return orluneLog().contains(line); }

    bool isReady()
    {
        return DesktopSession::owns(m_session.systemBus(), u"org.freedesktop.login1"_s)
            && DesktopSession::owns(m_session.systemBus(), u"org.freedesktop.UPower"_s)
            && DesktopSession::owns(m_session.systemBus(), u"org.freedesktop.PolicyKit1"_s) && allowsSuspend()
            && hasBattery();
    }

    void startPowerManager()
    {
        const PowerManager &manager = powerManagers.at(m_desktop);
        QMap<QString, QString> kdeEnvironment{{u"QT_QPA_PLATFORM"_s, u"xcb"_s}};
        kdeEnvironment.insert(m_environment);
        m_powerManagerStarted.start();
        m_powerManager =
            &(m_desktop == Desktop::xfce
                  ? m_session.asDesktopUser(QString::fromUtf16(manager.program), {u"--no-daemon"_s, u"--debug"_s},
                                            {{u"LD_PRELOAD"_s, QString::fromUtf8(ORLUNE_DPMS_STAND_IN)}})
                  : m_session.asDesktopUser(QString::fromUtf16(manager.program), {}, kdeEnvironment));
    }

    void stopPowerManager()
    {
        m_powerManager->sendSignal(SIGKILL);
        m_powerManager->finish();
        EXPECT_TRUE(eventually([this] { return !hasPowerManager(); }));
    }

    bool hasPowerManager()
    {
        return DesktopSession::owns(m_session.sessionBus(), QString::fromUtf16(powerManagers.at(m_desktop).service));
    }

    /// The user's lid setting as the desktop's own tools show it.
    QString lidSetting()
    {
        if (m_desktop == Desktop::xfce) {
            Program &query =
                m_session.asDesktopUser(u"xfconf-query"_s, {u"-c"_s, u"xfce4-power-manager"_s, u"-p"_s, handOver});
            query.finish();
            const QString value = query.output().trimmed();
            return u"logind-handle-lid-switch: "_s + (value.isEmpty() ? u"unset"_s : value);
        }
        QFile profiles(m_session.home() + u"/.config/powermanagementprofilesrc"_s);
        if (!profiles.open(QIODevice::ReadOnly))
            return u"no profiles"_s;
        const QStringList lines = QString::fromUtf8(profiles.readAll()).split(u'\n');
        const auto group = lines.indexOf(u"[Battery][HandleButtonEvents]"_s);
        for (qsizetype line = group + 1; group >= 0 && line < lines.size() && !lines[line].startsWith(u'['); ++line) {
            if (lines[line].startsWith(u"lidAction="))
                return lines[line];
        }
        return u"lidAction unset"_s;
    }

    /// One of xfce4-power-manager's settings, by name, as its own tool sets it; no value removes it.
    void setXfce(const QString &name, const QString &type, const QString &value)
    {
        const QStringList property{u"-c"_s, u"xfce4-power-manager"_s, u"-p"_s, u"/xfce4-power-manager/"_s + name};
        const QStringList change =
            value.isEmpty() ? QStringList{u"-r"_s} : QStringList{u"-n"_s, u"-t"_s, type, u"-s"_s, value};
        EXPECT_EQ(m_session.asDesktopUser(u"xfconf-query"_s, property + change).finish(), 0)
            << m_session.errors().toStdString();
    }

    /// Orlune with the components that a new user has.
    void useDefaultComponents() { m_session.writeUserFile(u"Library/Preferences/orlune.app.json"_s, "{}"); }

    /// The desktop's notification server, played.
    bool startNotifications()
    {
        if (!m_notifications)
            m_notifications = &m_session.asDesktopUser(u"/usr/bin/python3"_s,
                                                       {u"-m"_s, u"dbusmock"_s, u"-t"_s, u"notification_daemon"_s});
        return DesktopSession::owns(m_session.sessionBus(), u"org.freedesktop.Notifications"_s);
    }

    int notifications()
    {
        return DesktopSession::mockedCalls(m_session.sessionBus(), u"org.freedesktop.Notifications"_s,
                                           u"/org/freedesktop/Notifications"_s, u"Notify"_s);
    }

    /// The file that holds KDE's lid settings, as the file system knows it: a file written anew is another file.
    std::optional<ino_t> profilesFile() const
    {
        struct stat status { };
        const QByteArray path = (m_session.home() + u"/.config/powermanagementprofilesrc"_s).toLocal8Bit();
        return ::stat(path.constData(), &status) == 0 ? std::optional(status.st_ino) : std::nullopt;
    }

    /// Whether the power manager acts on the lid again once Orlune has put the user's setting back for the given
    /// time: told so, KDE's reads its profiles again before Orlune says it is done, while Xfce's hears of its setting
    /// by itself a moment later, and then takes the lid switch back from the login manager.
    bool actsOnTheLidAgain(qsizetype putBacks)
    {
        const QString line = (m_desktop == Desktop::xfce ? u"Xfce"_s : u"KDE"_s) + u" lid setting put back"_s;
        return orluneLog().count(line) == putBacks
            && (m_desktop == Desktop::kde
                || m_session.lockHolders(u"handle-lid-switch"_s).contains(uint(m_powerManager->pid())));
    }

    int suspends() { return m_session.suspends(); }
    int loginManagerCalls(const QString &method, const QString &path = QStringLiteral("/org/freedesktop/login1"))
    {
        return m_session.loginManagerCalls(method, path);
    }
    void closeLid(bool closed) { m_session.closeLid(closed); }

    /// The one bounded wait: the power manager has had its idle time, and a margin, to suspend.
    bool hadItsIdleTime() const
    {
        const auto idle = powerManagers.at(m_desktop).idleSuspend + 6s;
        return m_powerManagerStarted.isValid() && m_powerManagerStarted.elapsed() > idle.count() * 1000;
    }

    DesktopSession &session() { return m_session; }
    /// Xfce's settings store.
    Program &settingsStore() { return *m_settingsStore; }
    /// The folder of the administrator's KDE settings.
    QString systemFolder() const { return m_session.folder() + u"/xdg"_s; }

    QString errors() { return m_session.errors(); }
    /// What the power manager said of itself, for a failure.
    QString powerManagerSaid()
    {
        return m_powerManager ? (m_powerManager->output() + m_powerManager->errors()).right(4000) : QString();
    }

private:
    static inline const QString handOver = u"/xfce4-power-manager/logind-handle-lid-switch"_s;

    static QString prepared(const QString &folder)
    {
        QDir().mkpath(folder);
        return folder;
    }

    bool allowsSuspend()
    {
        const QDBusMessage reply = m_session.systemBus().call(
            QDBusMessage::createMethodCall(u"org.freedesktop.PolicyKit1"_s, u"/org/freedesktop/PolicyKit1/Authority"_s,
                                           u"org.freedesktop.DBus.Mock"_s, u"AllowUnknown"_s)
            << true);
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    /// Without a battery the power managers take the laptop for one on the charger, whatever the power daemon says.
    bool hasBattery()
    {
        if (!m_batteryAdded) {
            const QDBusMessage reply = m_session.systemBus().call(
                QDBusMessage::createMethodCall(u"org.freedesktop.UPower"_s, u"/org/freedesktop/UPower"_s,
                                               u"org.freedesktop.DBus.Mock"_s, u"AddDischargingBattery"_s)
                << u"mock_BAT"_s << u"Battery"_s << 50.0 << qint64(1200));
            m_batteryAdded = reply.type() == QDBusMessage::ReplyMessage;
        }
        return m_batteryAdded;
    }

    void configureXfce()
    {
        m_settingsStore = &m_session.asDesktopUser(u"/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"_s, {});
        EXPECT_TRUE(eventually([this] { return DesktopSession::owns(m_session.sessionBus(), u"org.xfce.Xfconf"_s); }));
        // Suspend after a minute of idleness on battery, and when the lid closes; no screen locker to wait for.
        const QList<QStringList> settings{{u"inactivity-on-battery"_s, u"uint"_s, u"1"_s},
                                          {u"inactivity-sleep-mode-on-battery"_s, u"uint"_s, u"1"_s},
                                          {u"lid-action-on-battery"_s, u"uint"_s, u"1"_s},
                                          {u"lock-screen-suspend-hibernate"_s, u"bool"_s, u"false"_s}};
        for (const QStringList &setting : settings)
            setXfce(setting[0], setting[1], setting[2]);
    }

    void configureKde()
    {
        m_session.writeUserFile(u".config/powermanagementprofilesrc"_s,
                                "[Battery][HandleButtonEvents]\n"
                                "lidAction=1\n"
                                "\n"
                                "[Battery][SuspendSession]\n"
                                "idleTime=60000\n"
                                "suspendType=1\n");
    }

    Desktop m_desktop;
    DesktopSession m_session;
    QMap<QString, QString> m_environment;
    Program *m_powerManager = nullptr;
    Program *m_settingsStore = nullptr;
    Program *m_notifications = nullptr;
    bool m_batteryAdded = false;
    QElapsedTimer m_powerManagerStarted;
};

/// The power managers ask whether a login manager runs by its folder, and their sockets go where this machine's would:
/// /run and /tmp of their own. In namespaces of the test's own.
void giveTheDesktopsFoldersOfTheirOwn()
{
    ASSERT_EQ(::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755"), 0);
    QDir().mkpath(u"/run/systemd/seats"_s);
    Disk::replaceTemporaryFolder();
}

bool allReady(std::list<PowerManagedDesktop> &desktops)
{
    return std::all_of(desktops.begin(), desktops.end(), [](PowerManagedDesktop &each) { return each.isReady(); });
}

/// Each desktop of the run lives through one story; they run side by side, as each waits out the same idle time.
void keepsAnArmedLaptopAwake(Desktop which)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    giveTheDesktopsFoldersOfTheirOwn();
    XServer screen;
    ASSERT_FALSE(screen.display().isEmpty()) << screen.errors();

    enum Case { nothingHeld, armed, lidClosed, startedAfterTheArm, restartedWhileArmed };
    const QStringList names{u"nothing held"_s, u"armed"_s, u"lid closed"_s, u"started after the arm"_s,
                            u"restarted while armed"_s};
    std::list<PowerManagedDesktop> desktops;
    for (const QString &name : names)
        desktops.emplace_back(which, u"/run/"_s + QString(name).replace(u' ', u'-'), screen.display());
    auto desktop = [&](Case each) -> PowerManagedDesktop & { return *std::next(desktops.begin(), each); };
    ASSERT_TRUE(eventually([&] { return allReady(desktops); })) << desktop(nothingHeld).errors();
    const QString lidSettingBefore = QString::fromUtf16(powerManagers.at(which).lidSettingBefore);
    const QString broughtRound = (which == Desktop::xfce ? u"Xfce"_s : u"KDE"_s)
        + u" power manager told to leave the closed lid alone while armed"_s;

    for (const Case each : {nothingHeld, armed, lidClosed, restartedWhileArmed})
        desktop(each).startPowerManager();
    for (const Case each : {nothingHeld, armed, lidClosed, restartedWhileArmed})
        ASSERT_TRUE(eventually([&] { return desktop(each).hasPowerManager(); })) << desktop(each).errors();

    std::map<Case, Program *> orlunes;
    const auto launch = [&](Case each, const QStringList &arguments) {
        orlunes[each] = &desktop(each).runOrlune(arguments);
    };
    for (const Case each : {armed, lidClosed, startedAfterTheArm, restartedWhileArmed})
        launch(each, {u"orlune://arm"_s});
    const QString inhibitorHeld = u"desktop suspend inhibitor held by the power manager"_s;
    for (const Case each : {armed, lidClosed, restartedWhileArmed}) {
        EXPECT_TRUE(eventually([&] { return desktop(each).orluneLogged(broughtRound); }))
            << names[each] << ": " << desktop(each).orluneLog().join(u'\n');
        EXPECT_TRUE(eventually([&] { return desktop(each).orluneLogged(inhibitorHeld); }))
            << names[each] << ": " << desktop(each).orluneLog().join(u'\n');
    }
    EXPECT_TRUE(eventually([&] { return desktop(startedAfterTheArm).orluneLogged(u"armed"_s); }));
    desktop(startedAfterTheArm).startPowerManager();
    desktop(restartedWhileArmed).stopPowerManager();
    desktop(restartedWhileArmed).startPowerManager();
    // Each asks the power manager that came up, and says so.
    for (const Case each : {startedAfterTheArm, restartedWhileArmed}) {
        EXPECT_TRUE(eventually([&] { return desktop(each).hasPowerManager(); })) << desktop(each).errors();
        EXPECT_TRUE(eventually([&] {
            return desktop(each).orluneLog().count(inhibitorHeld) == (each == startedAfterTheArm ? 1 : 2);
        })) << names[each]
            << ": " << desktop(each).orluneLog().join(u'\n');
    }

    // The lid closes on a laptop that suspends when it does, and on an armed one beside it.
    desktop(nothingHeld).closeLid(true);
    desktop(lidClosed).closeLid(true);
    ASSERT_TRUE(eventually([&] { return desktop(nothingHeld).suspends() == 1; }))
        << desktop(nothingHeld).powerManagerSaid();
    QElapsedTimer sinceTheOtherSuspended;
    sinceTheOtherSuspended.start();
    ASSERT_TRUE(eventually([&] { return sinceTheOtherSuspended.elapsed() > 3000; }));
    EXPECT_EQ(desktop(lidClosed).suspends(), 0) << "the power manager acted on the lid of an armed laptop";
    desktop(nothingHeld).closeLid(false);
    desktop(lidClosed).closeLid(false);

    // Disarmed, the user's own setting is back, and the next close suspends.
    desktop(lidClosed).tell(u"orlune://disarm"_s);
    EXPECT_TRUE(eventually([&] { return desktop(lidClosed).lidSetting() == lidSettingBefore; }))
        << desktop(lidClosed).lidSetting();
    EXPECT_TRUE(eventually([&] { return desktop(lidClosed).actsOnTheLidAgain(1); }))
        << desktop(lidClosed).orluneLog().join(u'\n');
    desktop(lidClosed).closeLid(true);
    EXPECT_TRUE(eventually([&] { return desktop(lidClosed).suspends() == 1; })) << desktop(lidClosed).errors();
    desktop(lidClosed).closeLid(false);

    // Killed while armed: the next launch puts the setting back, and the next close suspends.
    desktop(lidClosed).tell(u"orlune://arm"_s);
    EXPECT_TRUE(eventually([&] { return desktop(lidClosed).orluneLog().count(broughtRound) == 2; }));
    EXPECT_NE(desktop(lidClosed).lidSetting(), lidSettingBefore);
    orlunes.at(lidClosed)->sendSignal(SIGKILL);
    orlunes.at(lidClosed)->finish();
    EXPECT_NE(desktop(lidClosed).lidSetting(), lidSettingBefore) << "nothing put it back yet";
    launch(lidClosed, {});
    EXPECT_TRUE(eventually([&] { return desktop(lidClosed).lidSetting() == lidSettingBefore; }))
        << desktop(lidClosed).lidSetting() << "\n"
        << desktop(lidClosed).orluneLog().join(u'\n');
    EXPECT_TRUE(eventually([&] { return desktop(lidClosed).actsOnTheLidAgain(2); }))
        << desktop(lidClosed).orluneLog().join(u'\n');
    desktop(lidClosed).closeLid(true);
    EXPECT_TRUE(eventually([&] { return desktop(lidClosed).suspends() == 2; }))
        << desktop(lidClosed).powerManagerSaid();
    desktop(lidClosed).closeLid(false);

    // Quit while armed: the setting is back before Orlune has gone.
    desktop(lidClosed).tell(u"orlune://arm"_s);
    EXPECT_TRUE(eventually([&] { return desktop(lidClosed).orluneLog().count(broughtRound) == 3; }));
    orlunes.at(lidClosed)->sendSignal(SIGTERM);
    EXPECT_EQ(orlunes.at(lidClosed)->finish(), 0);
    EXPECT_EQ(desktop(lidClosed).lidSetting(), lidSettingBefore);

    // The idle time: the laptop that nothing holds suspends, the armed ones do not.
    EXPECT_TRUE(eventually([&] { return desktop(nothingHeld).suspends() == 2; }, 90s)) << desktop(nothingHeld).errors();
    for (const Case each : {armed, startedAfterTheArm, restartedWhileArmed}) {
        ASSERT_TRUE(eventually([&] { return desktop(each).hadItsIdleTime(); }, 90s));
        EXPECT_EQ(desktop(each).suspends(), 0) << names[each];
    }
}

TEST(DesktopLid, XfceKeepsAnArmedLaptopAwakeWithTheLidClosed)
{
    keepsAnArmedLaptopAwake(Desktop::xfce);
}

TEST(DesktopLid, KdeKeepsAnArmedLaptopAwakeWithTheLidClosed)
{
    keepsAnArmedLaptopAwake(Desktop::kde);
}

/// xfce4-power-manager acts on a lid that closes, not on one that is closed already: a hold that ends with the lid
/// closed does what its lid action for the power source says, as it would have done at the close.
TEST(DesktopLid, AHoldThatEndsWithTheLidClosedGetsTheDesktopsOwnLidAction)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    giveTheDesktopsFoldersOfTheirOwn();
    XServer screen;
    ASSERT_FALSE(screen.display().isEmpty()) << screen.errors();

    const QString manager = u"/org/freedesktop/login1"_s;
    const QString session = u"/org/freedesktop/login1/session/c1"_s;
    struct Case {
        QString name;
        /// The user's settings, as xfconf-query sets them; no value removes one.
        QList<QStringList> settings;
        /// The login manager's method that is called after the disarm, on its object; none for nothing.
        QString method;
        QString path;
        Desktop desktop = Desktop::xfce;
    };
    const QList<Case> cases{
        {u"suspend"_s, {{u"lid-action-on-battery"_s, u"uint"_s, u"1"_s}}, u"Suspend"_s, manager},
        {u"hibernate"_s, {{u"lid-action-on-battery"_s, u"uint"_s, u"2"_s}}, u"Hibernate"_s, manager},
        {u"lock"_s, {{u"lid-action-on-battery"_s, u"uint"_s, u"3"_s}}, u"Lock"_s, session},
        {u"unset, which locks"_s, {{u"lid-action-on-battery"_s, u"uint"_s, QString()}}, u"Lock"_s, session},
        {u"nothing"_s, {{u"lid-action-on-battery"_s, u"uint"_s, u"0"_s}}, QString(), QString()},
        {u"on the charger's action only"_s,
         {{u"lid-action-on-battery"_s, u"uint"_s, u"0"_s}, {u"lid-action-on-ac"_s, u"uint"_s, u"1"_s}},
         QString(),
         QString()},
        {u"left to the login manager"_s, {{u"logind-handle-lid-switch"_s, u"bool"_s, u"true"_s}}, QString(), QString()},
        // KDE's power manager, as it reads its profiles again, suspends by itself.
        {u"KDE"_s, {}, u"Suspend"_s, manager, Desktop::kde},
    };
    const auto calls = [&](PowerManagedDesktop &desktop) {
        return desktop.loginManagerCalls(u"Suspend"_s, manager) + desktop.loginManagerCalls(u"Hibernate"_s, manager)
            + desktop.loginManagerCalls(u"Lock"_s, session);
    };
    std::list<PowerManagedDesktop> desktops;
    for (qsizetype each = 0; each < cases.size(); ++each)
        desktops.emplace_back(cases[each].desktop, u"/run/"_s + QString::number(each), screen.display());
    const auto forEach = [&](const std::function<void(const Case &, PowerManagedDesktop &)> &step) {
        auto desktop = desktops.begin();
        for (const Case &each : cases)
            step(each, *desktop++);
    };
    ASSERT_TRUE(eventually([&] { return allReady(desktops); })) << desktops.front().errors();
    forEach([](const Case &each, PowerManagedDesktop &desktop) {
        // Idle for an hour before it suspends by itself, so that only the lid can make it suspend here.
        if (each.desktop == Desktop::xfce)
            desktop.setXfce(u"inactivity-on-battery"_s, u"uint"_s, u"60"_s);
        for (const QStringList &setting : each.settings)
            desktop.setXfce(setting[0], setting[1], setting[2]);
        desktop.startPowerManager();
    });
    forEach([](const Case &, PowerManagedDesktop &desktop) {
        ASSERT_TRUE(eventually([&] { return desktop.hasPowerManager(); })) << desktop.errors();
    });

    std::list<Program *> orlunes;
    forEach([&](const Case &each, PowerManagedDesktop &desktop) {
        orlunes.push_back(&desktop.runOrlune({u"orlune://arm"_s}));
        EXPECT_TRUE(eventually([&] { return desktop.orluneLogged(u"armed"_s); })) << each.name.toStdString();
        desktop.closeLid(true);
    });
    forEach([](const Case &each, PowerManagedDesktop &desktop) {
        EXPECT_TRUE(eventually([&] { return desktop.orluneLogged(u"closed-lid session started"_s); }))
            << each.name.toStdString() << ": " << desktop.orluneLog().join(u'\n').toStdString();
        EXPECT_EQ(desktop.suspends(), 0) << each.name.toStdString();
    });

    // Orlune's own lock at the close is not the one looked for.
    std::list<int> callsBefore;
    forEach([&](const Case &, PowerManagedDesktop &desktop) { callsBefore.push_back(calls(desktop)); });
    forEach([](const Case &, PowerManagedDesktop &desktop) { desktop.tell(u"orlune://disarm"_s); });
    QElapsedTimer sinceTheDisarm;
    sinceTheDisarm.start();
    forEach([&](const Case &each, PowerManagedDesktop &desktop) {
        if (each.method.isEmpty())
            return;
        EXPECT_TRUE(eventually([&] { return desktop.loginManagerCalls(each.method, each.path) > 0; }))
            << each.name.toStdString() << ": " << desktop.orluneLog().join(u'\n').toStdString();
    });
    EXPECT_LT(sinceTheDisarm.elapsed(), 15000);
    // Once the status has been asked for, whatever the disarm was going to do is done.
    auto before = callsBefore.begin();
    forEach([&](const Case &each, PowerManagedDesktop &desktop) {
        desktop.tell(u"orlune://status"_s);
        EXPECT_TRUE(eventually([&] {
            return desktop.orluneLogged(u"status: Off. Closing the lid sleeps your computer."_s);
        })) << each.name.toStdString();
        EXPECT_EQ(calls(desktop) - *before++, each.method.isEmpty() ? 0 : 1) << each.name.toStdString();
    });
    for (Program *orlune : orlunes) {
        orlune->sendSignal(SIGTERM);
        EXPECT_EQ(orlune->finish(), 0);
    }
}

/// Each login on battery starts Orlune with the components that a new user has, among them one that holds while on
/// the charger; the power daemon answers a moment later.
TEST(DesktopLid, ALaunchOnBatteryArmsNothingAndLeavesTheLidSettingsAlone)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    giveTheDesktopsFoldersOfTheirOwn();
    XServer screen;
    ASSERT_FALSE(screen.display().isEmpty()) << screen.errors();
    std::map<Desktop, PowerManagedDesktop> desktops;
    for (const Desktop each : {Desktop::kde, Desktop::xfce})
        desktops.try_emplace(each, each, u"/run/"_s + QString::number(int(each)), screen.display());
    for (auto &[_, desktop] : desktops) {
        ASSERT_TRUE(eventually([&] { return desktop.isReady() && desktop.startNotifications(); })) << desktop.errors();
        desktop.startPowerManager();
        desktop.useDefaultComponents();
    }
    for (auto &[_, desktop] : desktops)
        ASSERT_TRUE(eventually([&] { return desktop.hasPowerManager(); })) << desktop.errors();
    const auto kdeFile = desktops.at(Desktop::kde).profilesFile();
    ASSERT_TRUE(kdeFile);
    std::map<Desktop, QString> lidSettings;
    for (auto &[each, desktop] : desktops)
        lidSettings[each] = desktop.lidSetting();

    std::list<Program *> orlunes;
    for (auto &[_, desktop] : desktops)
        orlunes.push_back(&desktop.runOrlune({}));
    for (auto &[each, desktop] : desktops) {
        ASSERT_TRUE(eventually([&] { return desktop.orluneLogged(u"component engine started with 5 components"_s); }))
            << desktop.orluneLog().join(u'\n').toStdString();
        desktop.tell(u"orlune://status"_s);
        EXPECT_TRUE(eventually([&] {
            return desktop.orluneLogged(u"status: Off. Closing the lid sleeps your computer."_s);
        })) << desktop.orluneLog().join(u'\n').toStdString();
        EXPECT_FALSE(desktop.orluneLogged(u"armed"_s)) << desktop.orluneLog().join(u'\n').toStdString();
        EXPECT_EQ(desktop.notifications(), 0);
        EXPECT_EQ(desktop.lidSetting(), lidSettings.at(each));
    }
    EXPECT_EQ(desktops.at(Desktop::kde).profilesFile(), kdeFile) << "KDE's lid settings were written anew";
    for (Program *orlune : orlunes) {
        orlune->sendSignal(SIGTERM);
        EXPECT_EQ(orlune->finish(), 0);
    }
}

/// A program that takes the lid switch from the login manager and acts on the lid itself, as a power manager that
/// Orlune does not know would.
constexpr auto lidKeeper = R"(
import dbus, time
bus = dbus.SystemBus()
manager = dbus.Interface(bus.get_object('org.freedesktop.login1', '/org/freedesktop/login1'),
                         'org.freedesktop.login1.Manager')
lock = manager.Inhibit('handle-lid-switch', 'Lid Keeper', 'closing the lid suspends', 'block')
print('held', flush=True)
time.sleep(3600)
)";

TEST(DesktopLid, AProgramThatKeepsTheLidIsNamedAndClosingTheLidIsNotPromised)
{
    PrivateBus bus;
    bus.startTemplate(writeLoginManagerStandIn(homePath(u"."_s)), u"org.freedesktop.login1"_s);
    bus.startTemplate(u"upower"_s, u"org.freedesktop.UPower"_s);
    bus.startTemplate(u"notification_daemon"_s, u"org.freedesktop.Notifications"_s);
    Program keeper(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(lidKeeper)});
    ASSERT_TRUE(eventually([&] { return keeper.output().contains(u"held"_s); })) << keeper.errors();
    // On the charger, this component arms by itself and says so.
    writeFile(homePath(u"Library/Preferences/orlune.app.json"_s), R"({"enabledComponentIDs": ["alwaysOnPluggedIn"]})");
    const auto notified = [&] {
        return bus
            .python(u"mock = dbus.Interface(bus.get_object('org.freedesktop.Notifications', "
                    "'/org/freedesktop/Notifications'), 'org.freedesktop.DBus.Mock')\n"
                    "for _, args in mock.GetMethodCalls('Notify'): print(args[4])"_s)
            .trimmed();
    };

    Program orlune(Bundle::current().application());
    EXPECT_TRUE(eventually([] {
        return logged(
            u"the lid switch is also held by Lid Keeper (closing the lid suspends); closing the lid may still "
            "suspend"_s);
    })) << logMessages().join(u'\n');
    EXPECT_TRUE(eventually([&] { return !notified().isEmpty(); }));
    EXPECT_EQ(notified(), u"Orlune armed. Keep the lid open: another program handles it."_s);
    Program(Bundle::current().application(), {u"orlune://status"_s}).finish();
    EXPECT_TRUE(eventually([] { return logged(u"status: Armed. Keep the lid open: another program handles it."_s); }));
    orlune.sendSignal(SIGTERM);
    EXPECT_EQ(orlune.finish(), 0);
}

/// The user's profiles in the forms that KDE's own tools keep, and one that an administrator set for everyone.
struct KdeProfiles {
    const char16_t *name;
    /// None when empty.
    QByteArray user;
    /// The administrator's; none when empty.
    QByteArray system = {};
    bool linked = false;
    bool readOnly = false;
    /// So the arm does not promise the lid.
    bool unchangeable = false;
};

const std::vector<KdeProfiles> kdeProfiles{
    {u"immutable key", "[Battery][HandleButtonEvents]\nlidAction[$i]=1\n", {}, false, false, true},
    {u"immutable group", "[Battery][HandleButtonEvents][$i]\nlidAction=1\n", {}, false, false, true},
    {u"repeated key", "[Battery][HandleButtonEvents]\nlidAction=0\nlidAction=1\n"},
    {u"administrators", {}, "[Battery][HandleButtonEvents]\nlidAction=1\n"},
    {u"linked", "[Battery][HandleButtonEvents]\nlidAction=1\n", {}, true},
    {u"read-only", "[Battery][HandleButtonEvents]\nlidAction=1\n", {}, false, true, true},
    {u"latin-1 comment", "# caf\xe9 au lait\n[Battery][HandleButtonEvents]\nlidAction=1\n"},
    {u"spacing", "[Battery][HandleButtonEvents]\nlidAction = 1\n"},
};

/// What KDE's own tools keep of a file: whether it is there, whether its name is a link, its mode and its bytes.
QString fileState(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink())
        return u"none"_s;
    return (file.isSymLink() ? u"a link to "_s + file.symLinkTarget() + u", "_s : QString()) + u"mode "_s
        + QString::number(uint(file.permissions()), 16) + u": "_s
        + QString::fromLatin1(readFile(path).toPercentEncoding(" =[]$#"));
}

TEST(DesktopLid, KdeProfilesAsUsersAndAdministratorsKeepThemAreHeldAndPutBackToTheByte)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    giveTheDesktopsFoldersOfTheirOwn();
    XServer screen;
    ASSERT_FALSE(screen.display().isEmpty()) << screen.errors();

    std::list<PowerManagedDesktop> desktops;
    for (const KdeProfiles &form : kdeProfiles) {
        PowerManagedDesktop &desktop = desktops.emplace_back(
            Desktop::kde, u"/run/"_s + QString::fromUtf16(form.name).replace(u' ', u'-'), screen.display());
        const QString profiles = desktop.session().home() + u"/.config/powermanagementprofilesrc"_s;
        QFile::remove(profiles);
        const QString relative =
            form.linked ? u"dotfiles/powermanagementprofilesrc"_s : u".config/powermanagementprofilesrc"_s;
        if (!form.user.isEmpty())
            desktop.session().writeUserFile(relative, form.user);
        if (form.linked) {
            EXPECT_TRUE(QFile::link(u"../dotfiles/powermanagementprofilesrc"_s, profiles));
        }
        if (form.readOnly) {
            EXPECT_TRUE(QFile::setPermissions(
                profiles, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
        }
        if (!form.system.isEmpty())
            writeFile(desktop.systemFolder() + u"/powermanagementprofilesrc"_s, form.system);
    }
    const auto each = [&](const std::function<void(const KdeProfiles &, PowerManagedDesktop &)> &step) {
        auto desktop = desktops.begin();
        for (const KdeProfiles &form : kdeProfiles) {
            SCOPED_TRACE(QString::fromUtf16(form.name).toStdString());
            step(form, *desktop++);
        }
    };
    const auto profiles = [](PowerManagedDesktop &desktop) {
        return fileState(desktop.session().home() + u"/.config/powermanagementprofilesrc"_s);
    };
    // The line of each arm: the lid left alone, or why it could not be.
    const auto armedLines = [](const KdeProfiles &form, PowerManagedDesktop &desktop) {
        const QString line = form.unchangeable ? u"KDE lid setting cannot be changed ("_s
                                               : u"KDE power manager told to leave the closed lid alone while armed"_s;
        const QStringList log = desktop.orluneLog();
        return std::count_if(log.begin(), log.end(), [&](const QString &each) { return each.startsWith(line); });
    };
    ASSERT_TRUE(eventually([&] { return allReady(desktops); })) << desktops.front().errors();
    std::map<const KdeProfiles *, QString> before;
    each([&](const KdeProfiles &form, PowerManagedDesktop &desktop) {
        before[&form] = profiles(desktop);
        desktop.startPowerManager();
    });
    each([&](const KdeProfiles &, PowerManagedDesktop &desktop) {
        ASSERT_TRUE(eventually([&] { return desktop.hasPowerManager(); })) << desktop.errors();
    });

    // Unarmed, each suspends when the lid closes: powerdevil reads each form as a lid action that suspends.
    each([&](const KdeProfiles &, PowerManagedDesktop &desktop) { desktop.closeLid(true); });
    each([&](const KdeProfiles &, PowerManagedDesktop &desktop) {
        EXPECT_TRUE(eventually([&] { return desktop.suspends() == 1; })) << desktop.powerManagerSaid();
        desktop.closeLid(false);
    });

    std::map<const KdeProfiles *, Program *> orlunes;
    each([&](const KdeProfiles &form, PowerManagedDesktop &desktop) {
        orlunes[&form] = &desktop.runOrlune({u"orlune://arm"_s});
    });
    each([&](const KdeProfiles &form, PowerManagedDesktop &desktop) {
        EXPECT_TRUE(eventually([&] { return armedLines(form, desktop) == 1; })) << desktop.orluneLog().join(u'\n');
        desktop.tell(u"orlune://status"_s);
    });
    each([&](const KdeProfiles &form, PowerManagedDesktop &desktop) {
        const QString status = form.unchangeable ? u"status: Armed. Keep the lid open: another program handles it."_s
                                                 : u"status: Armed. Close the lid."_s;
        EXPECT_TRUE(eventually([&] { return desktop.orluneLogged(status); })) << desktop.orluneLog().join(u'\n');
    });

    // A closing lid: those that could not be changed suspend, which proves that the others would have by now.
    each([&](const KdeProfiles &, PowerManagedDesktop &desktop) { desktop.closeLid(true); });
    each([&](const KdeProfiles &form, PowerManagedDesktop &desktop) {
        if (form.unchangeable) {
            EXPECT_TRUE(eventually([&] { return desktop.suspends() == 2; })) << desktop.powerManagerSaid();
        }
    });
    QElapsedTimer sinceTheyActed;
    sinceTheyActed.start();
    ASSERT_TRUE(eventually([&] { return sinceTheyActed.elapsed() > 3000; }));
    each([&](const KdeProfiles &form, PowerManagedDesktop &desktop) {
        if (!form.unchangeable) {
            EXPECT_EQ(desktop.suspends(), 1) << "the power manager acted on the lid of an armed laptop";
        }
        desktop.closeLid(false);
    });

    // Disarmed, the profiles are the user's again, to the byte.
    each([&](const KdeProfiles &, PowerManagedDesktop &desktop) { desktop.tell(u"orlune://disarm"_s); });
    each([&](const KdeProfiles &form, PowerManagedDesktop &desktop) {
        EXPECT_TRUE(eventually([&] { return profiles(desktop) == before[&form]; })) << profiles(desktop);
    });

    // Killed while armed: the next launch puts them back.
    each([&](const KdeProfiles &, PowerManagedDesktop &desktop) { desktop.tell(u"orlune://arm"_s); });
    each([&](const KdeProfiles &form, PowerManagedDesktop &desktop) {
        EXPECT_TRUE(eventually([&] { return armedLines(form, desktop) == 2; }));
        EXPECT_EQ(profiles(desktop) == before[&form], form.unchangeable) << "changed only where it can be";
        orlunes.at(&form)->sendSignal(SIGKILL);
        orlunes.at(&form)->finish();
        orlunes[&form] = &desktop.runOrlune({});
    });
    each([&](const KdeProfiles &form, PowerManagedDesktop &desktop) {
        EXPECT_TRUE(eventually([&] { return profiles(desktop) == before[&form]; })) << profiles(desktop) << '\n'
                                                                                    << desktop.orluneLog().join(u'\n');
    });

    // Quit while armed: they are back before Orlune has gone.
    each([&](const KdeProfiles &, PowerManagedDesktop &desktop) { desktop.tell(u"orlune://arm"_s); });
    each([&](const KdeProfiles &form, PowerManagedDesktop &desktop) {
        EXPECT_TRUE(eventually([&] { return armedLines(form, desktop) == 3; }));
        orlunes.at(&form)->sendSignal(SIGTERM);
        EXPECT_EQ(orlunes.at(&form)->finish(), 0);
        EXPECT_EQ(profiles(desktop), before[&form]);
        if (!form.system.isEmpty()) {
            EXPECT_EQ(readFile(desktop.systemFolder() + u"/powermanagementprofilesrc"_s), form.system);
        }
    });
}

TEST(DesktopLid, AnXfceSettingThatCouldNotBePutBackComesBackOnceXfconfAnswersOrAtTheNextLaunch)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-pfmn"_s, u"--mount-proc"_s});
    giveTheDesktopsFoldersOfTheirOwn();
    XServer screen;
    ASSERT_FALSE(screen.display().isEmpty()) << screen.errors();
    enum Case { answersAgain, relaunched };
    std::list<PowerManagedDesktop> desktops;
    for (const QString &name : {u"answers-again"_s, u"relaunched"_s})
        desktops.emplace_back(Desktop::xfce, u"/run/"_s + name, screen.display());
    auto desktop = [&](Case each) -> PowerManagedDesktop & { return *std::next(desktops.begin(), each); };
    ASSERT_TRUE(eventually([&] { return allReady(desktops); })) << desktop(answersAgain).errors();
    const QString lidSettingBefore = QString::fromUtf16(powerManagers.at(Desktop::xfce).lidSettingBefore);
    std::map<Case, Program *> orlunes;
    for (const Case each : {answersAgain, relaunched}) {
        desktop(each).startPowerManager();
        ASSERT_TRUE(eventually([&] { return desktop(each).hasPowerManager(); })) << desktop(each).errors();
        orlunes[each] = &desktop(each).runOrlune({u"orlune://arm"_s});
    }
    for (const Case each : {answersAgain, relaunched}) {
        EXPECT_TRUE(eventually([&] {
            return desktop(each).orluneLogged(u"Xfce power manager told to leave the closed lid alone while armed"_s);
        })) << desktop(each).orluneLog().join(u'\n');
        EXPECT_NE(desktop(each).lidSetting(), lidSettingBefore);
    }

    // The settings store stops answering just as the hold ends.
    for (const Case each : {answersAgain, relaunched}) {
        desktop(each).settingsStore().sendSignal(SIGSTOP);
        desktop(each).tell(u"orlune://disarm"_s);
    }
    for (const Case each : {answersAgain, relaunched}) {
        EXPECT_TRUE(eventually([&] {
            return desktop(each).orluneLogged(u"Xfce lid setting unreadable; it is put back once the desktop answers, "
                                              "at the latest at the next launch"_s);
        })) << desktop(each).orluneLog().join(u'\n');
    }
    orlunes.at(relaunched)->sendSignal(SIGTERM);
    EXPECT_EQ(orlunes.at(relaunched)->finish(), 0);
    for (const Case each : {answersAgain, relaunched})
        desktop(each).settingsStore().sendSignal(SIGCONT);
    desktop(relaunched).runOrlune({});
    for (const Case each : {answersAgain, relaunched}) {
        EXPECT_TRUE(eventually([&] { return desktop(each).lidSetting() == lidSettingBefore; }))
            << desktop(each).lidSetting() << '\n'
            << desktop(each).orluneLog().join(u'\n');
    }
}

} // namespace

} // namespace orlune::test
