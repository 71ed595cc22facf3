#include "Platform/Linux/Power/DesktopLidHandover.h"
#include "Shared/Foundation/UserFolders.h"
#include "Tests/Platform/Linux/PrivateBus.h"
#include "Tests/Support/Testing.h"

#include <QDBusArgument>
#include <QDir>
#include <QFile>

#include <memory>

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

    const QString powerdevil = u"org.kde.Solid.PowerManagement"_s;
    PrivateBus bus;
};

TEST_F(KdeLidHandover, EveryProfileLeavesTheLidAloneAndWhatTheUserChangedMeanwhileStays)
{
    OnlyThisProcess running(true);
    platform::DesktopLidHandover handover(running);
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
    auto crashed = std::make_unique<platform::DesktopLidHandover>(running);
    crashed->take();
    const QString handedOver = profiles();
    ASSERT_NE(handedOver, QString::fromUtf8(usersProfiles.toByteArray()));

    // The run that wrote the record still runs: nothing is put back under it.
    platform::DesktopLidHandover(running).putBackAfterCrash();
    EXPECT_EQ(profiles(), handedOver);

    OnlyThisProcess ended(false);
    platform::DesktopLidHandover next(ended);
    QStringList said;
    QObject::connect(&next, &platform::DesktopLidHandover::noticed, [&](const QString &line) { said.append(line); });
    next.putBackAfterCrash();
    EXPECT_EQ(profiles(), QString::fromUtf8(usersProfiles.toByteArray()));
    EXPECT_FALSE(QFile::exists(recordPath()));
    EXPECT_EQ(said,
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
    platform::DesktopLidHandover handover(running);
    QStringList said;
    QObject::connect(&handover, &platform::DesktopLidHandover::noticed,
                     [&](const QString &line) { said.append(line); });
    handover.take();
    EXPECT_EQ(profiles(), QString::fromUtf8(usersProfiles.toByteArray()));
    EXPECT_EQ(rereads(), 0);
    EXPECT_EQ(said, QStringList{u"KDE lid setting left unchanged: its old value could not be written down"_s});
    EXPECT_EQ(handover.notBroughtRound(), QStringList{u"KDE"_s}) << "so the arm does not promise the lid";
    EXPECT_TRUE(handover.leavingTheLidAlone().isEmpty());
}

} // namespace

} // namespace orlune::test
