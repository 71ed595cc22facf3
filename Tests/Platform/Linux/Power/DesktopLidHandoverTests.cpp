#include "Platform/Linux/Power/DesktopLidHandover.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/UserFolders.h"
#include "Tests/Platform/Linux/PrivateBus.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"

#include <QDBusArgument>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <sys/stat.h>

namespace orlune::test {

namespace {

/// Every process but this one has ended: the record of another run is one that a crash left.
class OnlyThisProcess final : public platform::ProcessStartTimes {
public:
    explicit OnlyThisProcess(bool includingThis) : m_includingThis(includingThis) { }
    std::optional<double> startTime(int) const override { return m_includingThis ? std::optional(1.0) : std::nullopt; }

private:
    bool m_includingThis;
};

/// powerdevil's profiles, with its three of Plasma 5 and an activity's own, as the user left them.
constexpr QByteArrayView usersProfiles = "[AC][HandleButtonEvents]\n"
                                         "lidAction=64\n"
                                         "powerButtonAction=16\n"
                                         "\n"
                                         "[Activities][1234][SeparateSettings][HandleButtonEvents]\n"
                                         "lidAction=1\n"
                                         "\n"
                                         "[Battery][HandleButtonEvents]\n"
                                         "lidAction=1\n"
                                         "\n"
                                         "[LowBattery][HandleButtonEvents]\n"
                                         "lidAction=0\n"
                                         "\n"
                                         "[LowBattery][SuspendSession]\n"
                                         "idleTime=300000\n";

class KdeLidHandover : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus.startService(powerdevil, u"/org/kde/Solid/PowerManagement"_s, powerdevil, false);
        bus.mock(powerdevil, u"/org/kde/Solid/PowerManagement"_s, u"AddMethod"_s,
                 {QString(), u"refreshStatus"_s, QString(), QString(), QString()});
        writeFile(profilesPath(), usersProfiles.toByteArray());
    }

    static QString profilesPath() { return UserFolders::desktopConfiguration() + u"/powermanagementprofilesrc"_s; }
    static QString profiles() { return QString::fromUtf8(readFile(profilesPath())); }
    static QString recordPath() { return UserFolders::support() + u"/desktop-lid-settings.json"_s; }

    int rereads()
    {
        const QDBusMessage calls =
            bus.mock(powerdevil, u"/org/kde/Solid/PowerManagement"_s, u"GetMethodCalls"_s, {u"refreshStatus"_s});
        const auto list = calls.arguments().value(0).value<QDBusArgument>();
        int count = 0;
        list.beginArray();
        while (!list.atEnd()) {
            qulonglong time = 0;
            QVariantList arguments;
            list.beginStructure();
            list >> time >> arguments;
            list.endStructure();
            ++count;
        }
        list.endArray();
        return count;
    }

    /// What the handover logs, into `lines`.
    void listen(platform::DesktopLidHandover &handover)
    {
        QObject::connect(&handover, &platform::DesktopLidHandover::noticed,
                         [this](const QString &line) { lines.append(line); });
    }

    const QString powerdevil = u"org.kde.Solid.PowerManagement"_s;
    PrivateBus bus;
    ManualClock clock;
    QStringList lines;
};

TEST_F(KdeLidHandover, EveryProfileLeavesTheLidAloneAndWhatTheUserChangedMeanwhileStays)
{
    OnlyThisProcess running(true);
    platform::DesktopLidHandover handover(running, clock);
    handover.take();
    QString handedOver = QString::fromUtf8(usersProfiles.toByteArray());
    handedOver.replace(u"lidAction=64"_s, u"lidAction=0"_s).replace(u"lidAction=1"_s, u"lidAction=0"_s);
    EXPECT_EQ(profiles(), handedOver);
    EXPECT_EQ(rereads(), 1) << "powerdevil reads its profiles again";
    EXPECT_TRUE(QFile::exists(recordPath())) << "written down before the change";

    // Taken again, as when the power manager comes back: the user's values stay written down, not ours.
    handover.take();

    // The user picks another lid action on the charger while armed.
    QString changed = profiles();
    writeFile(profilesPath(),
              changed.replace(u"[AC][HandleButtonEvents]\nlidAction=0"_s, u"[AC][HandleButtonEvents]\nlidAction=32"_s)
                  .toUtf8());
    handover.giveBack();
    QString expected = QString::fromUtf8(usersProfiles.toByteArray());
    EXPECT_EQ(profiles(), expected.replace(u"lidAction=64"_s, u"lidAction=32"_s));
    EXPECT_EQ(rereads(), 2);
    EXPECT_FALSE(QFile::exists(recordPath()));
}

TEST_F(KdeLidHandover, WhatACrashedRunChangedIsPutBackByTheNextAndOnlyThen)
{
    OnlyThisProcess running(true);
    auto crashed = std::make_unique<platform::DesktopLidHandover>(running, clock);
    crashed->take();
    const QString handedOver = profiles();
    ASSERT_NE(handedOver, QString::fromUtf8(usersProfiles.toByteArray()));

    // The run that wrote the record still runs: nothing is put back under it.
    platform::DesktopLidHandover(running, clock).putBackAfterCrash();
    EXPECT_EQ(profiles(), handedOver);

    OnlyThisProcess ended(false);
    platform::DesktopLidHandover next(ended, clock);
    listen(next);
    next.putBackAfterCrash();
    EXPECT_EQ(profiles(), QString::fromUtf8(usersProfiles.toByteArray()));
    EXPECT_FALSE(QFile::exists(recordPath()));
    EXPECT_EQ(lines,
              (QStringList{u"putting back the desktop lid settings of a session that ended without doing so"_s,
                           u"KDE lid setting put back"_s}));
    crashed.reset();
    EXPECT_EQ(profiles(), QString::fromUtf8(usersProfiles.toByteArray())) << "nothing left to put back twice";
}

TEST_F(KdeLidHandover, WhatCannotBeWrittenDownFirstIsNotChangedAndSaysSo)
{
    // A folder where the record would go: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(recordPath()));
    OnlyThisProcess running(true);
    platform::DesktopLidHandover handover(running, clock);
    listen(handover);
    handover.take();
    EXPECT_EQ(profiles(), QString::fromUtf8(usersProfiles.toByteArray()));
    EXPECT_EQ(rereads(), 0);
    EXPECT_EQ(lines, QStringList{u"KDE lid setting left unchanged: its old value could not be written down"_s});
    EXPECT_EQ(handover.notBroughtRound(), QStringList{u"KDE"_s}) << "so the arm does not promise the lid";
    EXPECT_TRUE(handover.leavingTheLidAlone().isEmpty());
}

/// What KDE's own reading of the profiles finds as a group's lid action, as powerdevil would.
QString kdeReads(const QString &group)
{
    QStringList arguments{u"--file"_s, u"powermanagementprofilesrc"_s};
    for (const QString &each : group.mid(1).chopped(1).split(u"]["_s))
        arguments << u"--group"_s << each;
    Program reader(u"kreadconfig5"_s, arguments << u"--key"_s << u"lidAction"_s << u"--default"_s << u"unset"_s);
    reader.finish();
    return reader.output().trimmed();
}

const QString battery = u"[Battery][HandleButtonEvents]"_s;
const QString charger = u"[AC][HandleButtonEvents]"_s;

struct ProfilesForm {
    const char *name;
    /// The administrator's, in a folder of the system's configuration; none when empty.
    QByteArray system;
    /// The user's; none when empty.
    QByteArray user;
    bool linked;
    /// What KDE reads while armed.
    std::map<QString, QString> armed;
    /// Why a lid action could not be changed, as logged; none where all could.
    QString unchangeable;
};

const QString userFile = u"~/.config/powermanagementprofilesrc"_s;
const QString systemFile = u"xdg/powermanagementprofilesrc"_s;

const std::vector<ProfilesForm> profilesForms{
    {"a repeated key, of which KDE reads the last",
     {},
     "[Battery][HandleButtonEvents]\nlidAction=1\nlidAction=32\n",
     false,
     {{battery, u"0"_s}},
     {}},
    {"spacing, a carriage return, a Latin-1 comment and no line break at the end",
     {},
     "# caf\xe9 au lait\n[Battery][HandleButtonEvents]\r\n  lidAction = 1  \r\n\n[AC][HandleButtonEvents]\nlidAction=64",
     false,
     {{battery, u"0"_s}, {charger, u"0"_s}},
     {}},
    {"a link to the user's dotfiles",
     {},
     "[Battery][HandleButtonEvents]\nlidAction=1\n",
     true,
     {{battery, u"0"_s}},
     {}},
    {"only the administrator's", "[Battery][HandleButtonEvents]\nlidAction=1\n", {}, false, {{battery, u"0"_s}}, {}},
    {"the administrator's, and the user's without that group",
     "[Battery][HandleButtonEvents]\nlidAction=1\n[AC][HandleButtonEvents]\nlidAction=1\n",
     "[AC][HandleButtonEvents]\npowerButtonAction=16\n\n[General]\nx=1",
     false,
     {{battery, u"0"_s}, {charger, u"0"_s}},
     {}},
    {"an immutable key",
     {},
     "[Battery][HandleButtonEvents]\nlidAction[$i]=1\n",
     false,
     {{battery, u"1"_s}},
     battery + u"lidAction is immutable in "_s + userFile},
    {"an immutable group",
     {},
     "[Battery][HandleButtonEvents][$i]\nlidAction=1\n",
     false,
     {{battery, u"1"_s}},
     battery + u"lidAction is immutable in "_s + userFile},
    {"an immutable key beside one that is not",
     {},
     "[AC][HandleButtonEvents]\nlidAction=1\n[Battery][HandleButtonEvents]\nlidAction=0\nlidAction[$i]=1\n",
     false,
     {{battery, u"1"_s}, {charger, u"0"_s}},
     battery + u"lidAction is immutable in "_s + userFile},
    {"the administrator's immutable key",
     "[Battery][HandleButtonEvents]\nlidAction[$i]=1\n",
     "[Battery][HandleButtonEvents]\nlidAction=0\n",
     false,
     {{battery, u"1"_s}},
     battery + u"lidAction is immutable in "_s + systemFile},
    {"the administrator's immutable file, which keeps out the user's",
     "[$i]\n[AC][HandleButtonEvents]\nlidAction=1\n",
     "[AC][HandleButtonEvents]\nlidAction=0\n[Battery][HandleButtonEvents]\nlidAction=1\n",
     false,
     {{charger, u"1"_s}, {battery, u"unset"_s}},
     charger + u"lidAction is immutable in "_s + systemFile},
};

TEST_F(KdeLidHandover, ChangesWhatKdeReadsInEachFormAndPutsBackEveryByteOrSaysWhyNot)
{
    QFile::remove(profilesPath());
    const QString systemFolder = homePath(u"xdg"_s);
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(systemFolder));
    OnlyThisProcess running(true);
    for (const ProfilesForm &form : profilesForms) {
        SCOPED_TRACE(form.name);
        const QString target = form.linked ? homePath(u"dotfiles/powermanagementprofilesrc"_s) : profilesPath();
        if (!form.user.isEmpty())
            writeFile(target, form.user, 0640);
        if (form.linked) {
            ASSERT_TRUE(QFile::link(target, profilesPath()));
        }
        if (!form.system.isEmpty())
            writeFile(systemFolder + u"/powermanagementprofilesrc"_s, form.system);
        const auto before = Files::status(target);

        platform::DesktopLidHandover handover(running, clock);
        lines.clear();
        listen(handover);
        handover.take();
        for (const auto &[group, value] : form.armed)
            EXPECT_EQ(kdeReads(group), value) << group;
        if (form.unchangeable.isEmpty()) {
            EXPECT_TRUE(handover.notBroughtRound().isEmpty()) << lines.join(u'\n');
        } else {
            EXPECT_EQ(handover.notBroughtRound(), QStringList{u"KDE"_s}) << "so the arm does not promise the lid";
            QString reason = form.unchangeable;
            reason.replace(userFile, profilesPath())
                .replace(systemFile, systemFolder + u"/powermanagementprofilesrc"_s);
            EXPECT_TRUE(lines.contains(u"KDE lid setting cannot be changed ("_s + reason
                                       + u"); its power manager may still act on the lid"_s))
                << lines.join(u'\n');
        }

        handover.giveBack();
        EXPECT_EQ(readFile(target), form.user);
        EXPECT_EQ(QFile::exists(target), !form.user.isEmpty());
        EXPECT_EQ(QFileInfo(profilesPath()).isSymLink(), form.linked);
        if (before) {
            EXPECT_EQ(QFileInfo(target).permissions(),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
        }
        // Nothing was changed where nothing could be.
        if (form.armed.size() == 1 && !form.unchangeable.isEmpty()) {
            EXPECT_EQ(Files::status(target), before);
        }
        EXPECT_FALSE(QFile::exists(recordPath()));
        for (const QString &path : {target, profilesPath(), systemFolder + u"/powermanagementprofilesrc"_s})
            QFile::remove(path);
    }
    qunsetenv("XDG_CONFIG_DIRS");
}

TEST_F(KdeLidHandover, APowerManagerThatDoesNotAnswerIsNotCountedAsTold)
{
    bus.mock(powerdevil, u"/org/kde/Solid/PowerManagement"_s, u"AddMethod"_s,
             {QString(), u"refreshStatus"_s, QString(), QString(),
              u"raise dbus.exceptions.DBusException('stopped', name='org.freedesktop.DBus.Error.NoReply')"_s});
    OnlyThisProcess running(true);
    platform::DesktopLidHandover handover(running, clock);
    listen(handover);
    handover.take();
    EXPECT_EQ(lines, QStringList{u"KDE power manager did not answer; it may still act on the lid"_s});
    EXPECT_EQ(handover.notBroughtRound(), QStringList{u"KDE"_s});
    handover.giveBack();
    EXPECT_EQ(profiles(), QString::fromUtf8(usersProfiles.toByteArray()));
    EXPECT_EQ(lines.constLast(), u"KDE lid setting put back, but its power manager did not answer"_s);
}

TEST_F(KdeLidHandover, WhatCouldNotBePutBackIsKeptAndPutBackOnceItCanOrAtTheNextLaunch)
{
    for (const bool relaunched : {false, true}) {
        SCOPED_TRACE(relaunched ? "at the next launch" : "in the same run");
        OnlyThisProcess running(true);
        auto handover = std::make_unique<platform::DesktopLidHandover>(running, clock);
        lines.clear();
        listen(*handover);
        handover->take();
        const QByteArray handedOver = readFile(profilesPath());
        // For a while, the profiles cannot be read: in their place lies a folder.
        ASSERT_TRUE(QFile::rename(profilesPath(), profilesPath() + u".away"_s));
        ASSERT_TRUE(QDir().mkpath(profilesPath()));
        handover->giveBack();
        clock.advance(30s);
        EXPECT_EQ(lines.count(u"KDE lid setting unreadable; it is put back once the desktop answers, at the latest at "
                              "the next launch"_s),
                  1)
            << lines.join(u'\n');
        EXPECT_TRUE(readFile(recordPath()).contains("[Battery][HandleButtonEvents]lidAction"));

        ASSERT_TRUE(QDir().rmdir(profilesPath()));
        ASSERT_TRUE(QFile::rename(profilesPath() + u".away"_s, profilesPath()));
        ASSERT_EQ(readFile(profilesPath()), handedOver);
        if (relaunched) {
            handover.reset();
            OnlyThisProcess ended(false);
            platform::DesktopLidHandover(ended, clock).putBackAfterCrash();
        } else {
            clock.advance(10s);
        }
        EXPECT_EQ(profiles(), QString::fromUtf8(usersProfiles.toByteArray()));
        EXPECT_FALSE(QFile::exists(recordPath()));
    }
}

TEST_F(KdeLidHandover, ARecordThatCannotBeReadIsMovedAsideAndWhatItMayHaveLeftIsNamed)
{
    const QByteArray record = R"({"pid": 4, "settings": {"KDE": {"[Battery][HandleButtonEvents]lidAction": {)"
                              R"("ours": "0", "user": "1"}}}, "startTime": 2})";
    const std::vector<std::pair<const char *, QByteArray>> spoilt{
        {"cut short", record.first(60)},
        {"emptied", {}},
        {"not a record", "[1, 2]"},
        {"too large to be one", QByteArray(70000, ' ') + record},
    };
    OnlyThisProcess ended(false);
    for (const auto &[name, contents] : spoilt) {
        SCOPED_TRACE(name);
        writeFile(recordPath(), contents);
        platform::DesktopLidHandover handover(ended, clock);
        lines.clear();
        listen(handover);
        handover.putBackAfterCrash();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_THAT(
            lines[0].toStdString(),
            ::testing::AllOf(
                ::testing::StartsWith(
                    ("the record of the desktop lid settings " + recordPath() + " cannot be read (").toStdString()),
                ::testing::EndsWith(("These may still be as Orlune changed them: Xfce: "
                                     "xfce4-power-manager's logind-handle-lid-switch; KDE: the "
                                     "lid actions in "
                                     + profilesPath())
                                        .toStdString())));
        const QStringList aside =
            QFileInfo(recordPath()).dir().entryList({u"desktop-lid-settings.json.unreadable-*"_s});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(supportPath(aside[0])), contents) << "kept as it was";
        EXPECT_FALSE(QFile::exists(recordPath()));
        QFile::remove(supportPath(aside[0]));

        // The next hold writes a record of its own.
        handover.take();
        EXPECT_TRUE(Json::parseObject(readFile(recordPath())));
        handover.giveBack();
    }
}

} // namespace

} // namespace orlune::test
