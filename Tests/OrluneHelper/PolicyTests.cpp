#include "OrluneHelper/Daemon/PeerPolicy.h"
#include "OrluneHelper/Fans/FanSnapshotPolicy.h"
#include "OrluneHelper/Fans/Smc.h"
#include "OrluneHelper/Settings/BootPreference.h"
#include "OrluneHelper/Settings/PmsetText.h"
#include "OrluneHelper/Settings/PowerSettings.h"
#include "OrluneHelper/Settings/TouchID.h"
#include "OrluneHelper/Settings/WakeSources.h"
#include "OrluneHelper/Wakes/PmsetSchedule.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

namespace {

using namespace helper;

TEST(HelperPolicies, PowerSettingsAreWrittenBackOnlyWhileTheyHoldWhatTheHelperWrote)
{
    using namespace PowerSettingRestorePolicy;
    const QString mismatch =
        u"Power setting ownership mismatch: refusing to overwrite an external change. The lease is retained."_s;
    const std::tuple<QString, QString, std::optional<qint64>, Plan> plans[]{
        {u"0"_s, u"1"_s, 1, Write{0}},
        {u"0"_s, u"1"_s, 0, AlreadyRestored{}},
        {u"0"_s, u"1"_s, 2, Refuse{mismatch}},
        {u"0"_s, u"1"_s, std::nullopt, Refuse{u"Could not read current power setting; the lease is retained."_s}},
        {u"1"_s, u"1"_s, 1, AlreadyRestored{}},
        {u"01"_s, u"1"_s, 1, Refuse{u"Invalid saved power setting value; the lease is retained."_s}},
        {u" 1"_s, u"0"_s, 0, Refuse{u"Invalid saved power setting value; the lease is retained."_s}},
    };
    for (const auto &[previous, written, current, expected] : plans)
        EXPECT_EQ(plan(previous, written, current), expected) << previous << " " << written;

    EXPECT_EQ(PmsetText::trailingInteger(u"Battery lowpowermode 1\n"_s), 1);
    EXPECT_EQ(PmsetText::trailingInteger(u"lowpowermode on"_s), std::nullopt);
    EXPECT_EQ(PmsetText::settingInteger(u" LowPowerMode on\n lowpowermode  0\n"_s, u"lowpowermode"_s), 0);
    EXPECT_EQ(PmsetText::batterySection(u"AC Power:\n womp 1\nBattery Power:\n womp 0\n\nSystem:\n womp 2"_s),
              u" womp 0\n"_s);
}

TEST(HelperPolicies, WakeSourceLeasesAreStrictAndPutBackOnlyWhatStillReadsZero)
{
    using namespace WakeSourceSuppression;
    EXPECT_EQ(decode(u",powernap=1,,womp=0"_s), (Values{{u"powernap"_s, 1}, {u"womp"_s, 0}}));
    for (const QString &bad :
         {u""_s, u"powernap"_s, u"sleep=1"_s, u"womp=3"_s, u"womp=-1"_s, u"womp=1,womp=0"_s, u",,"_s, u"womp="_s})
        EXPECT_EQ(decode(bad), std::nullopt) << bad;
    const auto lease = makeLease({{u"womp"_s, 0}, {u"powernap"_s, 1}});
    EXPECT_EQ(encode(lease->previous), u"powernap=1,womp=0"_s);
    EXPECT_EQ(encode(lease->written), u"powernap=0,womp=0"_s);
    EXPECT_EQ(makeLease({}).error().message,
              u"This Mac does not report battery powernap, proximitywake or womp settings."_s);

    const Values one{{u"powernap"_s, 1}};
    const std::tuple<QString, QString, Values, RestorePlan> plans[]{
        {u"powernap=1"_s, u"powernap=0"_s, {{u"powernap"_s, 0}}, Write{{{u"powernap"_s, 1}}}},
        {u"powernap=1"_s, u"powernap=0"_s, one, Write{}},
        {u"powernap=1"_s,
         u"powernap=0"_s,
         {{u"powernap"_s, 2}},
         Refuse{u"powernap changed outside Orlune; the lease is retained."_s}},
        {u"powernap=1,womp=1"_s, u"powernap=0"_s, one,
         Refuse{u"Saved wake-source keys disagree; the lease is retained."_s}},
        {u"powernap=1,womp=1"_s,
         u"powernap=0,womp=0"_s,
         {{u"powernap"_s, 0}},
         Refuse{u"Could not read current womp; the lease is retained."_s}},
        {u"junk"_s, u"powernap=0"_s, one, Refuse{u"Invalid saved wake-source values; the lease is retained."_s}},
    };
    for (const auto &[previous, written, current, expected] : plans)
        EXPECT_EQ(restoration(previous, written, current), expected) << previous << " " << written;
}

TEST(HelperPolicies, TouchIDAndBootPreferenceReadOnlyUnambiguousReports)
{
    EXPECT_EQ(TouchIDHelperPolicy::parse(u"System:\n   Biometrics for unlock: 1\nOther: 0\n"_s), true);
    EXPECT_EQ(TouchIDHelperPolicy::parse(u"Biometrics for unlock: 1\nBiometrics for unlock: 1\n"_s), std::nullopt);
    EXPECT_EQ(TouchIDHelperPolicy::parse(u"Biometrics for unlock: yes\n"_s), std::nullopt);
    EXPECT_EQ(TouchIDHelperPolicy::restoreError(u"touchIDUnlock.system.v1"_s, u"1"_s, u"0"_s, false), std::nullopt);
    EXPECT_TRUE(TouchIDHelperPolicy::restoreError(u"touchIDUnlock.system.v1"_s, u"1"_s, u"0"_s, true)
                    ->startsWith(u"System Touch ID ownership mismatch"_s));
    EXPECT_TRUE(TouchIDHelperPolicy::restoreError(u"touchIDUnlock"_s, u"1"_s, u"0"_s, false)
                    ->contains(u"manual recovery is required"_s));
    EXPECT_EQ(*TouchIDHelperPolicy::restoreError(u"touchIDUnlock.system.v1"_s, u"on"_s, u"0"_s, false),
              u"Invalid saved system Touch ID binary value; the lease is retained."_s);

    using namespace BootPreferencePolicy;
    EXPECT_EQ(parse(u"a\tb\nBootPreference\t%01  \n"_s), Read(State{u"%01"_s}));
    EXPECT_EQ(parse(u"BootPreference  %01\n"_s), Read(Absent{}));
    EXPECT_EQ(parse(u"BootPreference\t%05\n"_s), Read(Unsupported{}));
    EXPECT_EQ(writeArguments(u"absent"_s), (QStringList{u"-d"_s, u"BootPreference"_s}));
    EXPECT_EQ(writeArguments(u"%03"_s), std::nullopt);
    EXPECT_EQ(restorePlan(u"absent"_s, u"%00"_s, State{u"%00"_s}), RestorePlan(Delete{}));
    EXPECT_EQ(restorePlan(u"%01"_s, u"absent"_s, Absent{}), RestorePlan(Write{u"%01"_s}));
    EXPECT_TRUE(std::holds_alternative<Refuse>(restorePlan(u"absent"_s, u"%00"_s, Absent{})));
    EXPECT_EQ(std::get<Refuse>(restorePlan(u"%03"_s, u"%00"_s, State{u"%00"_s})).reason,
              u"Invalid saved BootPreference value '%03'; no setting was written and the lease is retained."_s);
}

TEST(HelperPolicies, WakeTimesSurvivePmsetsLocalTextOrAreRejected)
{
    qputenv("TZ", "UTC");
    EXPECT_EQ(PmsetSchedule::format(1767225600), u"01/01/26 00:00:00"_s);
    EXPECT_EQ(PmsetSchedule::format(-1), QString());
    EXPECT_EQ(PmsetSchedule::format(4102444800), QString());
    EXPECT_EQ(PmsetSchedule::canonicalText(u"12/31/99 23:59:59"_s), u"12/31/2099 23:59:59"_s);
    for (const QString &bad : {u"05/01/2026  07:00:00"_s, u" 05/01/2026 07:00:00"_s, u"05/01/2026\t07:00:00"_s,
                               u"5/1/26 7:00:00"_s, u"13/01/26 07:00:00"_s})
        EXPECT_EQ(PmsetSchedule::canonicalText(bad), std::nullopt) << bad;
    EXPECT_EQ(PmsetSchedule::parseDate(u"02/30/2026 12:00:00"_s), std::nullopt);

    const auto events = PmsetSchedule::parse(u"Scheduled power events:\n [0]  wake at 05/01/2026 07:00:00 by "
                                             u"'someone'\n[1] Wake at 05/01/2026 07:00:00\n[2] wake at "
                                             u"05/01/2026\n[3] nap at 05/01/2026 07:00:00\n"_s);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].owner, u"someone"_s);
    EXPECT_EQ(events[1].kind, u"wake"_s);
    EXPECT_EQ(events[1].owner, std::nullopt);

    const double now = 1767225600;
    using namespace WakeSchedulePolicy;
    EXPECT_TRUE(std::holds_alternative<Accepted>(plan(now + 2592000, now)));
    EXPECT_EQ(std::get<Rejected>(plan(now + 29.9, now)).message,
              u"A wake must be at least 30 seconds in the future; no wake was scheduled."_s);
    EXPECT_EQ(std::get<Rejected>(plan(now + 2592000.5, now)).message,
              u"A wake must be within 30 days; no wake was scheduled."_s);
    EXPECT_EQ(std::get<Rejected>(plan(std::nullopt, now)).message,
              u"scheduleWake requires a finite Unix timestamp; no wake was scheduled."_s);

    qputenv("TZ", "America/New_York");
    EXPECT_EQ(PmsetSchedule::parseDate(u"03/08/2026 02:30:00"_s), std::nullopt);
    qunsetenv("TZ");
}

FanSnapshotPolicy::Snapshot oneFan(std::uint8_t mode, double target)
{
    return {FanSnapshotPolicy::version,
            {{0, u"Md"_s, 0x75693820, mode, FanSnapshotPolicy::fltType, FanPolicy::bigEndianBytes(target), target, 1200,
              6000}}};
}

TEST(HelperPolicies, FanSnapshotsRoundTripAndRestoreOnlyWhatTheHelperLeft)
{
    using namespace FanSnapshotPolicy;
    const Snapshot automatic = oneFan(0, 1200);
    EXPECT_EQ(
        *encode(automatic),
        uR"(fanSnapshot.v1:{"fans":[{"index":0,"maximumRPM":6000,"minimumRPM":1200,"modeKey":"Md","modeRaw":0,"modeType":1969829920,"targetBytes":[68,150,0,0],"targetRPM":1200,"targetType":1718383648}],"version":"fanSnapshot.v1"})"_s);
    EXPECT_EQ(decode(u"  "_s + *encode(automatic) + u"\n"_s), Token(SnapshotToken{automatic}));
    EXPECT_EQ(decode(u"FANSNAPSHOT.V1:{}"_s),
              Token(Invalid{u"Unsupported fan snapshot version in 'FANSNAPSHOT.V1:{}'."_s}));
    EXPECT_EQ(decode(u"Automatic"_s), Token(LegacyAutomatic{u"Automatic"_s}));
    EXPECT_EQ(decode(u"-5"_s), Token(LegacyManual{u"-5"_s}));
    EXPECT_EQ(decode(u"70%"_s), Token(Invalid{u"'70%' is not a fan snapshot token."_s}));
    EXPECT_EQ(decode(tokenPrefix + QString(65537, u'x')), Token(Invalid{u"The fan snapshot is larger than 64 KiB."_s}));

    Snapshot disagreeing = oneFan(1, 2500);
    disagreeing.fans[0].targetRPM = 2500.5;
    EXPECT_EQ(validate(disagreeing), u"F0: stored target bytes and RPM disagree."_s);
    EXPECT_EQ(ownershipMismatch(oneFan(1, 3000), oneFan(1, 3002)), std::nullopt);
    EXPECT_EQ(ownershipMismatch(oneFan(1, 3000), oneFan(1, 3002.5)),
              u"F0 is now at 3003 rpm but the helper left it at 3000 rpm"_s);
    EXPECT_EQ(ownershipMismatch(oneFan(3, 1200), oneFan(0, 1200)),
              u"F0 is now automatic but the helper left it automatic"_s);

    const QString forced = *encode(oneFan(1, 3000));
    EXPECT_EQ(restoreDecision(*encode(automatic), forced, oneFan(1, 3000)), RestoreDecision(Restore{automatic}));
    EXPECT_TRUE(std::get<Refuse>(restoreDecision(*encode(automatic), unrecordedWrittenToken, oneFan(1, 3000)))
                    .reason.contains(u"manual fan restoration is required"_s));
    EXPECT_TRUE(std::holds_alternative<RestoreAutomatic>(restoreDecision(u"auto"_s, u"whatever"_s, oneFan(1, 3000))));

    EXPECT_EQ(FanPolicy::targetRPM(30, 1200, 6000), 2640);
    EXPECT_EQ(FanPolicy::targetRPM(50, 1000.5, 5000.25), 3001);
    EXPECT_EQ(FanPolicy::targetRPM(30, std::nullopt, 6000), 6000);
    EXPECT_EQ(FanPolicy::floatFromBigEndian({0x45, 0x1C, 0x40, 0x00, 0xFF}), 2500);
    EXPECT_EQ(FanPolicy::floatFromBigEndian({0x7F, 0x80, 0x00, 0x00}), std::nullopt);
    EXPECT_EQ(Smc::keyString(0), u"????"_s);
    EXPECT_EQ(Smc::fourCC(u"FNum"_s), 0x464E756Du);
    EXPECT_EQ(Smc::fanKey(10, u"Md"_s), std::nullopt);
}

TEST(HelperPolicies, ThePeerRequirementPinsTheApplicationAndAValidWatchdog)
{
    const auto requirement = HelperPeerPolicy::adHocRequirement(QString(64, u'A'), QString(39, u'b'));
    ASSERT_TRUE(requirement);
    EXPECT_EQ(requirement->text, uR"((identifier "orlune.app" and cdhash H")"_s + QString(64, u'a') + uR"("))"_s);
    EXPECT_TRUE(requirement->admits(QString(), QString(64, u'a')));
    EXPECT_FALSE(requirement->admits(QString(40, u'b'), QString(64, u'c')));
    EXPECT_EQ(HelperPeerPolicy::requirement(QString(40, u'F')), std::nullopt);
    EXPECT_EQ(HelperPeerPolicy::requirement(QString(40, u'f')),
              uR"((identifier "orlune.app" or identifier "orlune.watchdog") and certificate leaf = H")"_s
                  + QString(40, u'f') + u'"');
}

} // namespace

} // namespace orlune::test
