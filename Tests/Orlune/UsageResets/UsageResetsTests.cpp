#include "Orlune/Support/UserDefaults.h"
#include "Orlune/UsageResets/SleepUntilResetController.h"
#include "Orlune/UsageResets/UsageResetReader.h"
#include "Orlune/UsageResets/WakePlan.h"
#include "Tests/Orlune/Protected/FakeHelperChannel.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Testing.h"

#include <QJsonDocument>

namespace orlune::test {

namespace {

const Date now = dateSince1970(1'800'000'000);

QByteArray line(const QByteArray &json)
{
    return json + '\n';
}

QByteArray codexCount(double primary, double secondary, double resetsAt)
{
    return line(R"({"type":"event_msg","payload":{"type":"token_count","rate_limits":{"primary":{"used_percent":)"
                + QByteArray::number(primary) + R"(,"resets_at":)" + QByteArray::number(resetsAt, 'f', 0)
                + R"(},"secondary":{"used_percent":)" + QByteArray::number(secondary) + R"(,"resets_at":)"
                + QByteArray::number(resetsAt + 3600, 'f', 0) + "}}}}");
}

QByteArray claudeRejected(double resetsAt)
{
    return line(R"({"type":"assistant","error":"rate_limit","quotaLimits":{"status":"rejected","resetsAt":)"
                + QByteArray::number(resetsAt, 'f', 0) + "}}");
}

QList<Date> times(const QList<UsageLimitReset> &resets)
{
    QList<Date> list;
    for (const UsageLimitReset &reset : resets)
        list.append(reset.resetAt);
    return list;
}

} // namespace

TEST(UsageLimitResetsTest, ReadsTheLimitsThatTheLastRecordsSayAreReached)
{
    const double soon = secondsSince1970(now) + 600;
    struct Case {
        const char *name;
        QString provider;
        QByteArray tail;
        QList<Date> expected;
    };
    const Case cases[] = {
        {"codex primary reached", u"Codex"_s, codexCount(100, 40, soon), {dateSince1970(soon)}},
        {"codex both reached",
         u"Codex"_s,
         codexCount(100, 120, soon),
         {dateSince1970(soon), dateSince1970(soon + 3600)}},
        {"codex below the limit", u"Codex"_s, codexCount(99.5, 10, soon), {}},
        {"codex later count lifts it", u"Codex"_s, codexCount(100, 0, soon) + codexCount(3, 0, soon), {}},
        {"codex reset already past", u"Codex"_s, codexCount(100, 0, secondsSince1970(now) - 5), {}},
        {"claude rejected", u"Claude Code"_s, claudeRejected(soon), {dateSince1970(soon)}},
        {"claude answered since",
         u"Claude Code"_s,
         claudeRejected(soon) + line(R"({"type":"assistant","message":{"content":[]}})"),
         {}},
        {"claude allowed",
         u"Claude Code"_s,
         line(R"({"type":"assistant","error":"rate_limit","quotaLimits":{"status":"allowed","resetsAt":1800000600}})"),
         {}},
        {"garbage lines", u"Codex"_s, "not json\n{\"type\":\n" + codexCount(100, 0, soon), {dateSince1970(soon)}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(times(UsageLimitResets::fromTail(c.provider, c.tail, false, now)), c.expected) << c.name;
}

TEST(UsageLimitResetsTest, TheReaderFindsResetsInTheTranscriptsAgentDetectionReads)
{
    const Date today = dateSince1970(double(QDateTime::currentSecsSinceEpoch()));
    const double soon = secondsSince1970(today) + 900;
    writeFile(homePath(u".codex/sessions/2026/12/29/rollout-1.jsonl"_s), codexCount(100, 0, soon));
    writeFile(homePath(u".claude/projects/-work-app/session.jsonl"_s), claudeRejected(soon + 60));
    UsageResetReader reader(homePath(QString()));
    const QList<UsageLimitReset> resets = reader.read(today);
    ASSERT_EQ(resets.size(), 2);
    EXPECT_EQ(UsageLimitResets::next(resets)->provider, u"Codex");
    EXPECT_EQ(UsageLimitResets::next(resets)->resetAt, dateSince1970(soon));
    // Unchanged files give the same answer without being read again, and past resets drop out.
    EXPECT_EQ(reader.read(today), resets);
    EXPECT_TRUE(reader.read(dateSince1970(soon + 61)).isEmpty());
}

TEST(WakePlanTest, OneWakeAMinuteAfterTheEarliestResetThatTheHelperCanSchedule)
{
    const auto reset = [](Seconds fromNow) { return UsageLimitReset{u"Codex"_s, std::nullopt, now + fromNow}; };
    EXPECT_EQ(WakePlan::wakeFor({reset(3600s), reset(600s)}, now), now + 660s);
    EXPECT_EQ(WakePlan::wakeFor({reset(-40s)}, now), std::nullopt); // the wake would come in 20 s
    EXPECT_EQ(WakePlan::wakeFor({reset(std::chrono::hours(24 * 31))}, now), std::nullopt);
    EXPECT_EQ(WakePlan::wakeFor({reset(600.4s)}, now), now + 661s); // whole seconds

    const WakePlan::Changes keep = WakePlan::reconcile(now + 660s, {now + 660.5s});
    EXPECT_EQ(keep, WakePlan::Changes{});
    const WakePlan::Changes move = WakePlan::reconcile(now + 660s, {now + 100s});
    EXPECT_EQ(move, (WakePlan::Changes{now + 660s, {now + 100s}}));
    EXPECT_EQ(WakePlan::reconcile(std::nullopt, {now + 100s}), (WakePlan::Changes{std::nullopt, {now + 100s}}));
}

TEST(WakePlanTest, OwnedWakesAreThoseOurComponentCreated)
{
    const QMap<QString, QString> details{
        {u"count"_s, u"2"_s},
        {u"wake.A.epoch"_s, u"1800000660"_s},
        {u"wake.A.createdBy"_s, u"sleepUntilReset"_s},
        {u"wake.B.epoch"_s, u"1800000900"_s},
        {u"wake.B.createdBy"_s, u"someoneElse"_s},
    };
    EXPECT_EQ(WakePlan::ownedWakes(details, u"sleepUntilReset"_s), QList<Date>{dateSince1970(1800000660)});
}

namespace {

/// A helper with a wake store.
class WakeHelper {
public:
    explicit WakeHelper(FakeHelperChannel &channel)
    {
        channel.answer = [this](const HelperRequest &request) { return answer(request); };
    }

    HelperReply answer(const HelperRequest &request)
    {
        QMap<QString, QString> details;
        if (request.operation == HelperOperation::scheduleWake)
            wakes.append(*request.dateValue);
        if (request.operation == HelperOperation::cancelWake)
            wakes.removeAll(*request.dateValue);
        details.insert(u"count"_s, QString::number(wakes.size()));
        for (int index = 0; index < wakes.size(); ++index) {
            const QString prefix = u"wake."_s + QString::number(index);
            details.insert(prefix + u".epoch"_s, QString::number(wakes[index], 'f', 0));
            details.insert(prefix + u".createdBy"_s, u"sleepUntilReset"_s);
        }
        return {request.id, true, u"ok"_s, details};
    }

    QList<double> wakes;
};

class SleepUntilResetTest : public ::testing::Test {
protected:
    ManualClock clock;
    UserDefaults defaults;
    FakeHelperChannel channel;
    WakeHelper wakeHelper{channel};
    bool lidClosed = true;
    bool onBattery = false;
    bool held = false;
    int working = 0;
    int waiting = 0;
    QList<UsageLimitReset> resets;
    SleepUntilResetController controller{
        {clock,
         defaults,
         channel,
         {[this] { return lidClosed; }, [this] { return onBattery; }, [this] { return held = true; },
          [this](const QString &) { held = false; }, [this] { return working; }, [this] { return waiting; },
          [] { return true; }},
         // Owns what it reads with, as the application's reader does: the work runs on another thread.
         [this, owner = std::make_shared<int>()](Date) { return resets; }}};
};

} // namespace

TEST_F(SleepUntilResetTest, AResetAndAClosedLidGiveOneWakeThatOpeningTheLidCancels)
{
    const Date reset = dateSince1970(std::floor(secondsSince1970(clock.now()))) + 600s;
    resets = {{u"Codex"_s, std::nullopt, reset}};
    controller.lidDidClose();
    clock.settle();
    controller.lidDidClose();
    clock.settle();
    EXPECT_EQ(wakeHelper.wakes, QList<double>{secondsSince1970(reset + 60s)});
    EXPECT_EQ(channel.sent(HelperOperation::scheduleWake).size(), 1);

    lidClosed = false;
    controller.lidDidOpen();
    clock.settle();
    EXPECT_TRUE(wakeHelper.wakes.isEmpty());
    EXPECT_TRUE(controller.isIdle());
}

TEST_F(SleepUntilResetTest, AtTheWakeOnTheChargerItStaysAwakeWhileAgentsWorkThenSleeps)
{
    const Date reset = dateSince1970(std::floor(secondsSince1970(clock.now()))) + 600s;
    resets = {{u"Codex"_s, std::nullopt, reset}};
    controller.lidDidClose();
    clock.settle();
    resets.clear();

    clock.setNow(reset + 61s);
    controller.didWake();
    clock.settle();
    ASSERT_TRUE(held);
    working = 1;
    clock.advance(std::chrono::minutes(45));
    EXPECT_TRUE(held);
    working = 0;
    clock.advance(std::chrono::minutes(29));
    EXPECT_TRUE(held);
    clock.advance(std::chrono::minutes(2));
    EXPECT_FALSE(held);
    EXPECT_TRUE(logged(u"sleep until reset: sleeping again: no agent works"_s));
}

TEST_F(SleepUntilResetTest, OnBatteryTheWakeSleepsAgainAndQuittingCancelsWhatIsLeft)
{
    const Date reset = dateSince1970(std::floor(secondsSince1970(clock.now()))) + 600s;
    const Date later = reset + std::chrono::hours(5);
    resets = {{u"Codex"_s, std::nullopt, reset}, {u"Claude Code"_s, std::nullopt, later}};
    controller.lidDidClose();
    clock.settle();
    resets = {{u"Claude Code"_s, std::nullopt, later}};

    onBattery = true;
    clock.setNow(reset + 60s);
    controller.didWake();
    clock.settle();
    EXPECT_FALSE(held);
    EXPECT_EQ(wakeHelper.wakes, QList<double>{secondsSince1970(later + 60s)});

    controller.didQuit();
    clock.settle();
    EXPECT_TRUE(wakeHelper.wakes.isEmpty());
}

} // namespace orlune::test
