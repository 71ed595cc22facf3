#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"
#include "Orlune/Components/Engine/SelfTest/CapabilityReport.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/Notifier.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Session/Notifications.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

TEST(CapabilityReport, DescribesTheShippedTablesWithoutStoringTheEnabledSet)
{
    UserDefaults defaults;
    const QString report = CapabilityReport::run(defaults);
    Diagnostics::drain();
    EXPECT_FALSE(defaults.contains(u"enabledComponentIDs"_s));
    EXPECT_EQ(readFile(supportPath(u"capability.txt"_s)), report.toUtf8());
    EXPECT_TRUE(logged(
        u"capability report: IMPLEMENTED 22 | PARTIAL 7 | PROTECTED/MANUAL-ONLY 2 | UNSUPPORTED 0 (31 components)"_s));

    const QStringList lines = report.split(u'\n');
    EXPECT_EQ(lines[0], u"Orlune capability report — read-only, not a behavior test"_s);
    EXPECT_EQ(lines[2], u"IMPLEMENTED 22 | PARTIAL 7 | PROTECTED/MANUAL-ONLY 2 | UNSUPPORTED 0"_s);
    EXPECT_EQ(lines[3], u"[AGENTS]"_s);
    EXPECT_EQ(lines.count(QString()), 4); // before each header but the first
    EXPECT_EQ(lines.filter(u" [unset] — "_s).size(), 31);
    EXPECT_TRUE(lines.contains(
        u"keepAwake [unset] — PROTECTED/MANUAL-ONLY: starts only from an explicit menu choice and holds a separate lid-open assertion; it never arms a closed session"_s));
    EXPECT_TRUE(lines.filter(u"capability table error"_s).isEmpty());
    EXPECT_EQ(lines.last(),
              u"A capability is not a PASS: it describes the shipped code path, not observed behavior."_s);
    EXPECT_FALSE(report.endsWith(u'\n'));
}

TEST(CapabilityReport, ShowsSwitchesAndTheFaultsOfATable)
{
    const ComponentDefinition catalogue[]{
        {u"a"_s, {}, {}, {}, ComponentCategory::agents, {}, false},
        {u"b"_s, {}, {}, {}, ComponentCategory::power, {}, false},
    };
    const ComponentCapabilityTable table({{u"a"_s, ComponentCapabilityStatus::partial, u"half"_s},
                                          {u"a"_s, ComponentCapabilityStatus::implemented, u"whole"_s}});
    const QStringList lines = CapabilityReport::make(catalogue, table, QSet<QString>{u"a"_s}).text.split(u'\n');
    EXPECT_THAT(lines,
                ::testing::ElementsAre(::testing::_, ::testing::_,
                                       u"IMPLEMENTED 0 | PARTIAL 1 | PROTECTED/MANUAL-ONLY 0 | UNSUPPORTED 1"_s,
                                       u"[AGENTS]"_s, u"a [on] — PARTIAL: half"_s, u""_s, u"[POWER]"_s,
                                       u"b [off] — UNSUPPORTED: no capability entry is registered for this component"_s,
                                       u"capability table error: no entry for b"_s,
                                       u"capability table error: duplicate entries for a"_s, ::testing::_));
}

namespace {

class RecordingCenter final : public platform::Notifications {
public:
    QCoro::Task<Authorization> authorization() override { co_return status; }
    QCoro::Task<Result<bool>> requestAuthorization() override { co_return true; }
    QCoro::Task<Result<>> post(QString title, QString, bool sound) override
    {
        titles.append(title);
        sounds.append(sound);
        if (fails)
            co_return Failure{u"the notification server went away"_s};
        co_return Result<>();
    }

    Authorization status = Authorization::denied;
    bool fails = false;
    QStringList titles;
    QList<bool> sounds;
};

} // namespace

TEST(OrluneNotifications, DeliversOnlyWithPermissionAndLogsWhatWentWrong)
{
    ManualClock clock;
    RecordingCenter center;
    OrluneNotifications notifications(center, clock);
    await(notifications.post(u"Bag Check"_s, u"body"_s, true));
    EXPECT_TRUE(center.titles.isEmpty());

    center.status = platform::Notifications::Authorization::provisional;
    await(notifications.post(u"Bag Check"_s, u"body"_s, true));
    await(notifications.post(u"Bag Check"_s, u"body"_s, false));
    EXPECT_EQ(center.titles.size(), 2);
    EXPECT_EQ(center.sounds, (QList<bool>{true, false}));

    center.fails = true;
    await(notifications.post(u"Bag Check"_s, u"body"_s, true));
    Diagnostics::drain();
    EXPECT_TRUE(logged(u"notification not delivered: Orlune notification permission is not enabled"_s));
    EXPECT_TRUE(logged(u"notification delivery failed: the notification server went away"_s));
}

TEST(OrluneNotifications, ANotificationIsLoggedThenPostedInTheOrderAsked)
{
    ManualClock clock;
    RecordingCenter center;
    center.status = platform::Notifications::Authorization::authorized;
    OrluneNotifications notifications(center, clock);
    Notifier notifier;
    notifier.setDelivery(
        [&](const QString &title, const QString &body, bool sound) { notifications.notify(title, body, sound); });
    for (const QString &title : {u"one"_s, u"two"_s, u"three"_s})
        notifier.post(title, u"body"_s, true);
    EXPECT_TRUE(center.titles.isEmpty()) << "never waits";
    clock.settle();
    EXPECT_EQ(center.titles, (QStringList{u"one"_s, u"two"_s, u"three"_s}));
    Diagnostics::drain();
    EXPECT_EQ(logMessages().count(u"notification: two — body"_s), 1);
}

} // namespace orlune::test
