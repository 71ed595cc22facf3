#include "OrluneWatchdog/Watchdog.h"

#include "Platform/Processes/ProcessStartTimes.h"
#include "Shared/Foundation/UserFolders.h"
#include "Tests/Support/Testing.h"

#include <QFile>

#include <unistd.h>

namespace orlune::test {

namespace {

/// Our own process, seen as running while `alive` says so.
class Processes final : public platform::ProcessStartTimes {
public:
    std::optional<double> startTime(int pid) const override
    {
        return pid == int(::getpid()) && alive ? std::optional(100.0) : std::nullopt;
    }
    mutable bool alive = false;
};

class WatchdogTest : public ::testing::Test {
protected:
    Watchdog make()
    {
        return Watchdog({
            .supportDirectory = UserFolders::support(),
            .startTimes = processes,
            .perform =
                [this](const HelperRequest &request) {
                    requests.append(request);
                    onRequest();
                    return HelperReply{request.id, helperSucceeds, helperSucceeds ? u"Restored 2."_s : u"No."_s, {}};
                },
            .helperInstalled = [this] { return helperInstalled; },
            .wait = [this](std::chrono::milliseconds) { onWait(); },
        });
    }

    static QByteArray record(bool armed, quint64 generation = 7)
    {
        LivenessRecord written;
        written.pid = int(::getpid());
        written.processStartTime = 100;
        written.armed = armed;
        written.generation = generation;
        return *written.encode();
    }

    QString recordPath() const { return UserFolders::support() + u"/liveness.json"_s; }
    QString retryPath() const { return UserFolders::support() + u"/watchdog-retries.json"_s; }
    QByteArray log() const { return QFile::exists(logPath()) ? readFile(logPath()) : QByteArray(); }
    QString logPath() const { return UserFolders::support() + u"/watchdog.log"_s; }

    Processes processes;
    QList<HelperRequest> requests;
    bool helperSucceeds = true;
    bool helperInstalled = true;
    std::function<void()> onRequest = [] {};
    std::function<void()> onWait = [this] { processes.alive = false; };
};

TEST_F(WatchdogTest, WatchesTheApplicationUntilItEnds)
{
    struct Case {
        const char *name;
        bool armed;
        bool installed;
        qsizetype requests;
        const char *logged;
    } cases[] = {
        {"orderly end", false, true, 0, "ended with no session armed"},
        {"crash in a session", true, true, 1, "restoreSession: Restored 2."},
        {"crash without a helper", true, false, 0, "the privileged helper is not installed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        helperInstalled = c.installed;
        writeFile(recordPath(), record(c.armed));
        processes.alive = true;
        EXPECT_EQ(make().run(), Watchdog::Exit::nothingToDo);
        EXPECT_EQ(requests.size(), c.requests);
        if (c.requests) {
            EXPECT_EQ(requests[0].operation, HelperOperation::restoreSession);
        }
        EXPECT_FALSE(QFile::exists(recordPath()));
        EXPECT_FALSE(QFile::exists(retryPath()));
        EXPECT_TRUE(log().contains(c.logged)) << log().toStdString();
    }
}

TEST_F(WatchdogTest, NoRecordMeansAnOrderlyQuitAndNothingToDo)
{
    EXPECT_EQ(make().run(), Watchdog::Exit::nothingToDo);
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(WatchdogTest, AnUnreadableRecordCountsAsAnInterruptedSession)
{
    writeFile(recordPath(), "{not json");
    EXPECT_EQ(make().run(), Watchdog::Exit::nothingToDo);
    EXPECT_EQ(requests.size(), 1);
    EXPECT_FALSE(QFile::exists(recordPath()));
}

TEST_F(WatchdogTest, AFailedRestoreIsRetriedABoundedNumberOfTimes)
{
    helperSucceeds = false;
    writeFile(recordPath(), record(true));
    for (int attempt = 1; attempt <= Watchdog::maximumAttempts; ++attempt) {
        EXPECT_EQ(make().run(), Watchdog::Exit::restoreFailed);
        EXPECT_TRUE(QFile::exists(recordPath())) << "kept for the next attempt";
    }
    EXPECT_EQ(make().run(), Watchdog::Exit::nothingToDo);
    EXPECT_EQ(requests.size(), Watchdog::maximumAttempts);
    EXPECT_TRUE(log().contains("giving up")) << log().toStdString();

    // A new record is a new session, with its own attempts.
    writeFile(recordPath(), record(true, 8));
    helperSucceeds = true;
    EXPECT_EQ(make().run(), Watchdog::Exit::nothingToDo);
    EXPECT_EQ(requests.size(), Watchdog::maximumAttempts + 1);
    EXPECT_FALSE(QFile::exists(retryPath()));
}

TEST_F(WatchdogTest, NeverRemovesARecordThatANewerLaunchWrote)
{
    writeFile(recordPath(), record(true));
    const QByteArray newer = record(false, 8);
    onRequest = [&] { writeFile(recordPath(), newer); };
    EXPECT_EQ(make().run(), Watchdog::Exit::nothingToDo);
    EXPECT_EQ(readFile(recordPath()), newer);
}

} // namespace
} // namespace orlune::test
