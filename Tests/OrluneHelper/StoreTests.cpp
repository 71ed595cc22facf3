#include "OrluneHelper/Stores/BackupStore.h"
#include "OrluneHelper/Stores/RequestJournal.h"
#include "OrluneHelper/System/Command.h"
#include "OrluneHelper/Wakes/WakeStore.h"
#include "Shared/Foundation/Files.h"
#include "Shared/HelperProtocol/HelperMessages.h"
#include "Tests/Support/Namespaces.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/stat.h>

namespace orlune::test {

namespace {

using namespace helper;

const Date now = dateSince1970(1767225600);

unsigned modeOf(const QString &path)
{
    struct stat attributes { };
    ::stat(QFile::encodeName(path).constData(), &attributes);
    return attributes.st_mode & 07777;
}

QString stateFolder()
{
    return homePath(u"state/orlune.helper"_s);
}

TEST(HelperStores, LeasesKeepTheirFirstPreviousValueAndAreNeverReadThroughALink)
{
    BackupStore store(stateFolder());
    EXPECT_TRUE(store.list()->isEmpty());
    const auto first = store.save({u"fanBoost"_s, u"fanPercent"_s, u"A"_s, u"W1"_s, now});
    const auto second = store.save({u"fanBoost"_s, u"fanPercent"_s, u"B"_s, u"W2"_s, now + 60s});
    EXPECT_EQ(second->stored, (BackupStore::Entry{u"fanBoost"_s, u"fanPercent"_s, u"A"_s, u"W2"_s, now}));
    EXPECT_EQ(second->earlier, first->stored);
    EXPECT_EQ(Files::status(stateFolder())->kind, FileStatus::Kind::directory);
    EXPECT_EQ(modeOf(stateFolder()), 0700u);
    EXPECT_EQ(modeOf(store.filePath()), 0600u);
    ASSERT_TRUE(store.revert(*second));
    EXPECT_EQ(store.list()->value(0), first->stored);

    const auto modified = QFileInfo(store.filePath()).lastModified();
    ASSERT_TRUE(store.remove(u"nobody"_s));
    EXPECT_EQ(QFileInfo(store.filePath()).lastModified(), modified);

    writeFile(store.filePath(), "");
    EXPECT_TRUE(store.list()->isEmpty());
    writeFile(homePath(u"elsewhere.json"_s), "[]");
    QFile::remove(store.filePath());
    QFile::link(homePath(u"elsewhere.json"_s), store.filePath());
    EXPECT_EQ(store.list().error().message, store.filePath() + u" is not a regular file; refusing to read it."_s);
    EXPECT_FALSE(store.save({u"x"_s, u"lowPowerMode"_s, u"0"_s, u"1"_s, now}));
    EXPECT_TRUE(QFileInfo(store.filePath()).isSymLink());
}

TEST(HelperStores, TheJournalRunsEachRequestOnceAndKeepsWhatNeedsRecovery)
{
    RequestJournal journal(stateFolder());
    const QUuid id = QUuid::createUuid();
    ASSERT_TRUE(journal.begin(id, HelperOperation::lowPowerMode, u"c"_s, now));
    EXPECT_EQ(journal.begin(id, HelperOperation::fanPercent, u"c"_s, now).error().kind,
              RequestJournal::Error::Kind::duplicate);
    EXPECT_EQ(journal.finish(id, HelperRequestState::running, {}, {}, now).error().message,
              u"Request %1 cannot change from running to running."_s.arg(HelperUuid::text(id)));
    ASSERT_TRUE(journal.finish(id, HelperRequestState::succeeded, {}, u"done"_s, now));
    EXPECT_TRUE(journal.finish(id, HelperRequestState::succeeded, {}, u"again"_s, now + 1s));
    EXPECT_EQ((*journal.record(id))->message, u"done"_s);
    EXPECT_EQ(journal.markRunning(id, now).error().kind, RequestJournal::Error::Kind::invalidTransition);
    EXPECT_EQ(journal.markRunning(QUuid::createUuid(), now).error().kind, RequestJournal::Error::Kind::unknownRequest);

    QList<RequestJournal::Record> records;
    const auto record = [](HelperRequestState state, Date updated) {
        return RequestJournal::Record{
            QUuid::createUuid(), u"lowPowerMode"_s, u"c"_s, state, {}, {}, updated, updated, {}};
    };
    records.append(record(HelperRequestState::running, now - 600s));
    for (int index = 0; index < 501; ++index)
        records.append(record(HelperRequestState::succeeded, now - Seconds(500 - index)));
    records.append(record(HelperRequestState::succeeded, now - 604801s));
    records.append(record(HelperRequestState::failedWithRecoveryLease, now - 9999999s));
    const auto kept = prunedJournal(records, now);
    // The limit counts every record, but only settled ones make room: the three oldest of them go.
    EXPECT_EQ(kept.size(), 500);
    EXPECT_EQ(kept[0].state, HelperRequestState::running);
    EXPECT_EQ(kept[1].updatedAt, records[4].updatedAt);
    EXPECT_EQ(kept.last().state, HelperRequestState::failedWithRecoveryLease);

    ASSERT_TRUE(journal.begin(QUuid::createUuid(), HelperOperation::restoreAll, {}, now));
    EXPECT_EQ(*journal.recoverInterrupted(now), 1);
    const auto repaired = journal.repair({{u"sleepMeansSleep"_s, u"suppressWakeSources"_s},
                                          {u"passwordAfterClose"_s, u"touchIDUnlock.system.v1"_s},
                                          {u"x"_s, u"restoreAll"_s}},
                                         now);
    EXPECT_EQ(repaired->repaired, 2);
    EXPECT_EQ(repaired->skipped, 1);

    writeFile(journal.filePath(), R"({"version": 2, "records": []})");
    EXPECT_EQ(journal.record(id).error().kind, RequestJournal::Error::Kind::unsupportedVersion);
    writeFile(stateFolder() + u"/requests.corrupt-2026-01-01T00-00-00Z.json"_s, "");
    EXPECT_EQ(**RequestJournal::archiveUnreadable(stateFolder(), now),
              stateFolder() + u"/requests.corrupt-2026-01-01T00-00-00Z-1.json"_s);
    EXPECT_EQ(*RequestJournal::archiveUnreadable(stateFolder(), now), std::nullopt);
}

TEST(HelperStores, TheWakeRecordIsRefusedWholeWhenItCannotBeTrusted)
{
    WakeStore store(stateFolder());
    const WakeEntry old{QUuid::createUuid(), 1767225600 - 8 * 86400, u"sleepUntilReset"_s};
    ASSERT_TRUE(store.save(old, 0));
    const WakeEntry next{QUuid::createUuid(), 1767229200, u"sleepUntilReset"_s};
    ASSERT_TRUE(store.save(next, 1767225600));
    EXPECT_EQ(*store.list(), QList{next});
    EXPECT_EQ(*store.remove(QUuid::createUuid()), false);

    WakeEntry padded = next;
    padded.createdBy = u"sleepUntilReset "_s;
    EXPECT_EQ(store.save(padded, 1767225600).error().message,
              u"Refusing to save an invalid wake record: wake "_s + HelperUuid::text(next.id)
                  + u" has an owner with surrounding whitespace"_s);

    const QByteArray entry = R"({"id": ")" + HelperUuid::text(next.id).toLatin1()
        + R"(", "at": 1767229200, "kind": "wake", "createdBy": "x"})";
    writeFile(store.filePath(), "[" + entry + "," + entry + "]");
    EXPECT_EQ(store.list().error().message,
              store.filePath()
                  + u" contains duplicate wake identities; refusing to guess which entry owns an event."_s);
    EXPECT_FALSE(store.save(next, 1767225600));
    EXPECT_EQ(readFile(store.filePath()), "[" + entry + "," + entry + "]");
}

TEST(HelperStores, AStateFileThatCannotBeDecodedIsRefusedWithItsPath)
{
    BackupStore backups(stateFolder());
    WakeStore wakes(stateFolder());
    const auto errorOf = [](const auto &listed) { return listed ? QString() : listed.error().message; };
    const std::pair<QString, std::function<QString()>> stores[] = {
        {backups.filePath(), [&] { return errorOf(backups.list()); }},
        {wakes.filePath(), [&] { return errorOf(wakes.list()); }},
    };
    for (const auto &[path, listError] : stores) {
        for (const QByteArray empty : {"", "[]"}) {
            writeFile(path, empty);
            EXPECT_EQ(listError(), QString()) << empty.toStdString();
        }
        writeFile(path, "[{");
        EXPECT_TRUE(listError().startsWith(u"Could not parse "_s + path + u": "_s)) << listError().toStdString();
        writeFile(path, R"([{"kind": "wake"}])");
        EXPECT_EQ(listError(),
                  u"Could not parse "_s + path + u": an entry lacks a key or has a value of the wrong type"_s);
    }
}

/// The runner as it runs real programs, where the machine answers nothing itself.
class RealTools final : public platform::SystemTools {
public:
    std::optional<CommandResult> answer(const QString &, const QStringList &, Seconds) override { return std::nullopt; }
    bool exists(const QString &path) override { return QFileInfo(path).isExecutable(); }
};

TEST(HelperStores, OnAFullOrReadOnlyDiskEachStoreSaysWhyAndKeepsItsEarlierFile)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-m"_s});
    const Handle disk = Disk::limit(stateFolder());
    BackupStore backups(stateFolder());
    RequestJournal journal(stateFolder());
    WakeStore wakes(stateFolder());
    const auto wake = [](double at) { return WakeEntry{QUuid::createUuid(), at, u"sleepUntilReset"_s}; };
    ASSERT_TRUE(backups.save({u"fanBoost"_s, u"fanPercent"_s, u"A"_s, u"W1"_s, now}));
    ASSERT_TRUE(journal.begin(QUuid::createUuid(), HelperOperation::lowPowerMode, u"c"_s, now));
    ASSERT_TRUE(wakes.save(wake(1767229200), 1767225600));
    const QStringList files{backups.filePath(), journal.filePath(), wakes.filePath()};
    QList<QByteArray> earlier;
    for (const QString &file : files)
        earlier.append(readFile(file));

    const auto saveEach = [&](const QString &reason) {
        const QString because = u": "_s + reason;
        EXPECT_TRUE(backups.save({u"x"_s, u"lowPowerMode"_s, u"0"_s, u"1"_s, now}).error().message.contains(because));
        EXPECT_TRUE(journal.begin(QUuid::createUuid(), HelperOperation::fanPercent, u"c"_s, now)
                        .error()
                        .message.contains(because));
        EXPECT_TRUE(wakes.save(wake(1767232800), 1767225600).error().message.contains(because));
        for (qsizetype index = 0; index < files.size(); ++index)
            EXPECT_EQ(readFile(files[index]), earlier[index]) << files[index];
    };
    Disk::fill(stateFolder());
    saveEach(u"No space left on device"_s);
    QFile::remove(stateFolder() + u"/.filler"_s);
    const Handle readOnly = Disk::makeReadOnly(stateFolder());
    saveEach(u"Read-only file system"_s);
}

TEST(HelperCommand, RunsToolsDirectlyInTheCLocaleAndSaysWhyARunFailed)
{
    RealTools tools;
    Command command(tools);
    const auto shell = [&](const QString &script) { return command.run(u"/bin/sh"_s, {u"-c"_s, script}); };

    EXPECT_EQ(command.run(u"/no/such/tool"_s, {}).summary(), u"/no/such/tool is not available"_s);
    EXPECT_EQ(shell(u"echo oops >&2; exit 1"_s).summary(), u"oops"_s);
    EXPECT_EQ(shell(u"exit 3"_s).summary(), u"exit status 3"_s);
    const CommandResult both = shell(u"echo ok; echo warning >&2"_s);
    EXPECT_TRUE(both.succeeded());
    EXPECT_EQ(shell(u"echo ok; echo warning >&2; exit 1"_s).summary(), u"ok (warning)"_s);
    EXPECT_EQ(shell(u"printf '\\377'"_s).stdout, u"\ufffd"_s);

    // The tools run as root get none of the daemon's descriptors and none of its ignored signals.
    ::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(shell(u"exec ls /proc/self/fd"_s).stdout, u"0\n1\n2\n3\n"_s);
    EXPECT_EQ(shell(u"exec grep SigIgn /proc/self/status"_s).stdout, u"SigIgn:\t0000000000000000\n"_s);
    ::signal(SIGPIPE, SIG_DFL);

    qputenv("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(shell(u"echo $LANG $LC_ALL; cat"_s).stdout, u"C C\n"_s);
    qunsetenv("LC_ALL");

    const auto started = std::chrono::steady_clock::now();
    const CommandResult hung = shell(u"trap '' TERM; sleep 60"_s);
    EXPECT_TRUE(hung.timedOut);
    EXPECT_EQ(hung.summary(), u"timed out after 5 seconds"_s);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
}

} // namespace

} // namespace orlune::test
