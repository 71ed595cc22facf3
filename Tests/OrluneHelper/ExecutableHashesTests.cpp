#include "OrluneHelper/Daemon/ExecutableHashes.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>
#include <unistd.h>

namespace orlune::test {

namespace {

QString ownExecutable()
{
    return QFile::symLinkTarget(u"/proc/self/exe"_s);
}

/// The bytes this process has read so far, whatever from: a file that is hashed again shows here.
qint64 bytesRead()
{
    const QString io = QString::fromLatin1(readFile(u"/proc/self/io"_s));
    return io.section(u"rchar: "_s, 1).section(u'\n', 0, 0).toLongLong();
}

/// Copies of the plain peer, each another file, running until the end of the test.
class OtherPrograms {
public:
    OtherPrograms(int count, qint64 size = 0)
    {
        const QByteArray bytes = readFile(QFileInfo(ownExecutable()).path() + u"/HostilePeer"_s);
        for (int index = 0; index < count; ++index) {
            const QString path = m_folder.filePath(u"other-%1"_s.arg(index));
            writeFile(path, bytes, 0755);
            if (size > 0)
                QFile::resize(path, size);
            m_running.push_back(std::make_unique<Program>(path, QStringList{u"wait"_s}));
        }
        EXPECT_TRUE(eventually([&] {
            return std::ranges::all_of(m_running, [&](const auto &program) {
                return QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(program->pid())).startsWith(m_folder.path());
            });
        }));
    }

    const std::vector<std::unique_ptr<Program>> &running() const { return m_running; }

private:
    QTemporaryDir m_folder;
    std::vector<std::unique_ptr<Program>> m_running;
};

helper::PeerRequirement pinningThisProgram(std::optional<qint64> size)
{
    QFile self(ownExecutable());
    self.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&self);
    helper::PeerRequirement requirement;
    requirement.appHash = QString::fromLatin1(hash.result().toHex());
    requirement.appSize = size;
    return requirement;
}

} // namespace

TEST(ExecutableHashes, KeepsThePinnedExecutableWhileMoreOtherFilesComeThanItHasRoomFor)
{
    const auto requirement = pinningThisProgram(std::nullopt);
    helper::ExecutableHashes hashes(requirement, 4);
    const qint64 ownSize = QFileInfo(ownExecutable()).size();
    qint64 before = bytesRead();
    const auto own = hashes.of(int(::getpid()));
    ASSERT_TRUE(own);
    EXPECT_TRUE(requirement.admits(own->hashes.sha1, own->hashes.sha256));
    EXPECT_GE(bytesRead() - before, ownSize);

    const OtherPrograms others(6);
    for (const auto &program : others.running()) {
        const auto other = hashes.of(program->pid());
        ASSERT_TRUE(other);
        EXPECT_FALSE(other->hashes.sha256.isEmpty());
        EXPECT_FALSE(requirement.admits(other->hashes.sha1, other->hashes.sha256));
    }
    before = bytesRead();
    ASSERT_TRUE(hashes.of(int(::getpid())));
    EXPECT_LT(bytesRead() - before, ownSize) << "the pinned executable was read again";
}

TEST(ExecutableHashes, RefusesAFileOfAnotherSizeThanThePinnedWithoutReadingIt)
{
    const qint64 large = 400 * 1024 * 1024;
    const auto requirement = pinningThisProgram(QFileInfo(ownExecutable()).size());
    helper::ExecutableHashes hashes(requirement, 16);
    const OtherPrograms others(1, large);
    const qint64 before = bytesRead();
    const auto other = hashes.of(others.running().front()->pid());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->file.size, large);
    EXPECT_TRUE(other->hashes.sha256.isEmpty());
    EXPECT_LT(bytesRead() - before, 1024 * 1024);
    EXPECT_FALSE(requirement.admits(other->hashes.sha1, other->hashes.sha256));
}

TEST(ExecutableHashes, ReadsAFileOnceForAllWhoAskAtOnceAndNotAtAllForWhoMayOnlyLookUp)
{
    const qint64 size = 64 * 1024 * 1024;
    const auto requirement = pinningThisProgram(std::nullopt);
    helper::ExecutableHashes hashes(requirement, 16);
    const OtherPrograms others(1, size);
    const int pid = others.running().front()->pid();
    qint64 before = bytesRead();
    EXPECT_FALSE(hashes.of(pid, helper::ExecutableHashes::Reading::keptOnly));
    EXPECT_LT(bytesRead() - before, 1024 * 1024);

    before = bytesRead();
    std::vector<std::jthread> askers;
    std::atomic<int> answered = 0;
    for (int asker = 0; asker < 4; ++asker)
        askers.emplace_back([&] { answered += hashes.of(pid).has_value(); });
    askers.clear();
    EXPECT_EQ(answered, 4);
    EXPECT_LT(bytesRead() - before, 2 * size) << "the file was read for more than one of those who asked at once";
    const auto kept = hashes.of(pid, helper::ExecutableHashes::Reading::keptOnly);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->hashes.sha256.isEmpty());
}

} // namespace orlune::test
