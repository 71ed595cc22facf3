#include "Orlune/Components/Engine/Permissions/ComponentPermission.h"
#include "Orlune/Components/Engine/Policies/BoundedWorkSnapshot.h"
#include "Orlune/Components/Engine/Policies/ClosedBatteryBudget.h"
#include "Orlune/Components/Engine/Policies/ComponentSchedulePolicy.h"
#include "Orlune/Components/Engine/Policies/ConditionGrace.h"
#include "Orlune/Components/Engine/Policies/TimeMachineStatus.h"
#include "Tests/Support/Testing.h"

#include <QDateTime>

namespace orlune::test {

TEST(ClosedBatteryBudget, CountsOnlyDropsOnBatteryWithTheLidClosedAndArmed)
{
    ClosedBatteryBudget budget;
    std::vector<int> used;
    for (const int percent : {80, 78, 79, 75})
        used.push_back(budget.sample(percent, true, true, true));
    EXPECT_THAT(used, ::testing::ElementsAre(0, 2, 2, 6));

    EXPECT_EQ(budget.sample(90, true, true, false), 6); // charging forgets the last reading
    EXPECT_EQ(budget.sample(70, true, true, true), 6);
    EXPECT_EQ(budget.sample(std::nullopt, true, true, true), 6);
    EXPECT_EQ(budget.sample(69, true, true, true), 6);
    EXPECT_EQ(budget.sample(68, true, true, true), 7);
    EXPECT_EQ(budget.sample(60, false, true, true), 0);
    EXPECT_EQ(budget.sample(50, true, true, true), 0);
}

TEST(ConditionGrace, StaysTrueForTheGraceAndForgetsWhenIneligible)
{
    const Date start = dateSince1970(1000);
    ConditionGrace grace;
    EXPECT_FALSE(grace.active(false, start, 180s, true));
    EXPECT_TRUE(grace.active(true, start, 180s, true));
    EXPECT_TRUE(grace.active(false, start + 179.9s, 180s, true));
    EXPECT_FALSE(grace.active(false, start + 180s, 180s, true));

    EXPECT_TRUE(grace.active(true, start + 200s, 180s, true));
    EXPECT_FALSE(grace.active(false, start + 201s, 180s, false));
    EXPECT_FALSE(grace.active(false, start + 202s, 180s, true));
}

TEST(BoundedWorkSnapshot, HoldsOnlyOverTheWorkItBeganWith)
{
    const Date start = dateSince1970(1000);
    const QSet<QString> ab{u"a"_s, u"b"_s}, a{u"a"_s}, c{u"c"_s};
    BoundedWorkSnapshot snapshot;
    EXPECT_FALSE(snapshot.active(ab, {}, start, 3600s, 60s)); // never begun
    EXPECT_FALSE(snapshot.isCompleted());

    snapshot.begin(ab, start);
    EXPECT_FALSE(snapshot.active(c, {}, start + 1s, 3600s, 60s));
    EXPECT_TRUE(snapshot.isCompleted());
    EXPECT_FALSE(snapshot.active(ab, {}, start + 2s, 3600s, 60s)); // stays ended

    snapshot.begin(ab, start);
    EXPECT_TRUE(snapshot.active(a, a, start + 10s, 3600s, 60s)); // all that is left waits
    EXPECT_TRUE(snapshot.active(ab, a, start + 30s, 3600s, 60s)); // b works: the clock stops
    EXPECT_TRUE(snapshot.active(a, a, start + 40s, 3600s, 60s));
    EXPECT_TRUE(snapshot.active(a, a, start + 99s, 3600s, 60s));
    EXPECT_FALSE(snapshot.active(a, a, start + 100s, 3600s, 60s));

    snapshot.begin(ab, start);
    EXPECT_TRUE(snapshot.active(a, a, start + 10s, 3600s, std::nullopt));
    EXPECT_TRUE(snapshot.active(a, a, start + 3000s, 3600s, std::nullopt));
    EXPECT_FALSE(snapshot.active(a, {}, start + 3600s, 3600s, std::nullopt));

    snapshot.reset();
    EXPECT_FALSE(snapshot.hasStarted());
    EXPECT_FALSE(snapshot.isCompleted());
}

TEST(ComponentSchedulePolicy, AnOvernightWindowBelongsToItsStartDay)
{
    const QTimeZone utc = QTimeZone::utc();
    // 2026-01-02 is a Friday.
    const auto at = [&](int day, const char *time) {
        const QDateTime moment(QDate(2026, 1, day), QTime::fromString(QString::fromLatin1(time), u"HH:mm"_s), utc);
        return dateSince1970(double(moment.toSecsSinceEpoch()));
    };
    const QList<qint64> friday{6};
    struct Case {
        int day;
        const char *time;
        bool inside;
    };
    for (const Case c : {Case{2, "23:30", true}, Case{3, "06:59", true}, Case{3, "07:00", false},
                         Case{2, "06:00", false}, Case{2, "21:59", false}}) {
        EXPECT_EQ(ComponentSchedulePolicy::contains(at(c.day, c.time), u"22:00"_s, u"07:00"_s, friday, utc), c.inside)
            << c.day << " " << c.time;
    }
    EXPECT_TRUE(ComponentSchedulePolicy::contains(at(2, "09:00"), u"9:00"_s, u"17:30"_s, friday, utc));
    EXPECT_FALSE(ComponentSchedulePolicy::contains(at(2, "17:30"), u"9:00"_s, u"17:30"_s, friday, utc));
    EXPECT_FALSE(ComponentSchedulePolicy::contains(at(2, "09:00"), u"09:00"_s, u"09:00"_s, friday, utc));
    EXPECT_TRUE(ComponentSchedulePolicy::contains(at(4, "12:00"), u"09:00"_s, u"13:00"_s, {1}, utc)); // Sunday
}

TEST(ComponentSchedulePolicy, ReadsHoursAndMinutesStrictly)
{
    EXPECT_EQ(ComponentSchedulePolicy::parse(u"7:5"_s), 425);
    EXPECT_EQ(ComponentSchedulePolicy::parse(u"23:59"_s), 23 * 60 + 59);
    for (const QString &text : {u"24:00"_s, u"12:60"_s, u"12"_s, u"12:00:00"_s, u""_s, u" 9:00"_s, u"9:0x"_s})
        EXPECT_EQ(ComponentSchedulePolicy::parse(text), std::nullopt) << text;
}

TEST(TimeMachineStatus, IsIdleOnlyWhenTheStatusSaysSo)
{
    const QString idle = u"Backup session status:\n{\n    ClientID = \"com.apple.backupd\";\n    Running = 0;\n}\n"_s;
    const QString running = u"Backup session status:\n{\n    BackupPhase = Copying;\n    Running = 1;\n"
                            u"    Progress = { Percent = \"0.5\"; };\n    Stopping = 0;\n}\n"_s;
    EXPECT_TRUE(TimeMachineStatus::isDefinitelyIdle(idle));
    EXPECT_FALSE(TimeMachineStatus::isDefinitelyIdle(running));
    for (const QString &text : {u""_s, u"Running = 0;"_s, u"{ ClientID = x; }"_s, u"{ Running = 0 }"_s,
                                u"} Running = 0; {"_s, u"{ Running = (0); }"_s})
        EXPECT_FALSE(TimeMachineStatus::isDefinitelyIdle(text)) << text;
}

TEST(ComponentPermissionPolicy, ListsWhatEachComponentNeeds)
{
    using P = ComponentPermission;
    EXPECT_EQ(ComponentPermissionPolicy::requirements(u"capsLock"_s),
              (std::vector<ComponentPermissionRequirement>{{P::accessibility, false}}));
    EXPECT_TRUE(ComponentPermissionPolicy::missingRequired(u"capsLock"_s, {}).empty());
    EXPECT_TRUE(ComponentPermissionPolicy::missingRequired(u"armOnWiFi"_s, {P::location}).empty());
    EXPECT_EQ(ComponentPermissionPolicy::missingRequired(u"armOnWiFi"_s, {}), std::vector<P>{P::location});
    EXPECT_EQ(ComponentPermissionPolicy::missingRequired(u"sleepUntilReset"_s, {P::location}),
              std::vector<P>{P::helper});
    EXPECT_TRUE(ComponentPermissionPolicy::requirements(u"homeServer"_s).empty());
    EXPECT_TRUE(ComponentPermissionPolicy::requirements(u"custom:abc"_s).empty());
    EXPECT_FALSE(ComponentPermissionPolicy::resumesEnableAfterGrant(u"cleaningLock"_s));
    EXPECT_TRUE(ComponentPermissionPolicy::resumesEnableAfterGrant(u"bagCheck"_s));

    EXPECT_EQ(ComponentPermissionTexts::fromRawValue(u"Accessibility"_s), std::nullopt);
    for (const P permission : ComponentPermissionTexts::allCases) {
        EXPECT_EQ(ComponentPermissionTexts::fromRawValue(ComponentPermissionTexts::rawValue(permission)), permission);
        EXPECT_TRUE(ComponentPermissionTexts::settingsURL(permission).isValid());
    }
}

} // namespace orlune::test
