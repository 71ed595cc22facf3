#include "Tests/Support/Namespaces.h"

#include "Shared/Foundation/FileDescriptor.h"
#include "Tests/Support/Testing.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <fcntl.h>
#include <sys/mount.h>

namespace orlune::test {

namespace {

constexpr auto insideVariable = "IN_TEST_NAMESPACES";

} // namespace

bool isInsideNamespaces()
{
    return qEnvironmentVariableIsSet(insideVariable);
}

void runInNewNamespaces(const QStringList &options)
{
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(insideVariable), u"1"_s);
    copy.setProcessEnvironment(environment);
    QStringList arguments;
    for (const QString &option : options)
        arguments += option.split(u' ', Qt::SkipEmptyParts);
    arguments << QCoreApplication::applicationFilePath()
              << u"--gtest_filter="_s + QString::fromLatin1(test->test_suite_name()) + u'.'
            + QString::fromLatin1(test->name());
    copy.start(u"unshare"_s, arguments);
    if (!copy.waitForStarted())
        GTEST_SKIP() << "unshare is not installed";
    EXPECT_TRUE(eventually([&] { return copy.state() == QProcess::NotRunning; }, 150s));
    const QString output = QString::fromUtf8(copy.readAllStandardOutput() + copy.readAllStandardError());
    if (output.contains(u"unshare failed"))
        GTEST_SKIP() << "new namespaces are not permitted here: " << output.trimmed();
    EXPECT_EQ(copy.exitCode(), 0) << output;
}

namespace Disk {

namespace {

/// Nothing of ours may leak out to the machine's own mounts.
bool keepMountsPrivate()
{
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

Handle unmountLater(const QByteArray &path)
{
    return Handle([path] { ::umount2(path.constData(), MNT_DETACH); });
}

} // namespace

Handle limit(const QString &folder, qint64 bytes)
{
    const QByteArray path = QFile::encodeName(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    const bool mounted = QDir().mkpath(folder) && keepMountsPrivate()
        && ::mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) == 0;
    EXPECT_TRUE(mounted) << "could not mount a small disk at " << folder;
    return mounted ? unmountLater(path) : Handle();
}

void fill(const QString &folder)
{
    const auto filler = FileDescriptor::open(folder + u"/.filler"_s, O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_TRUE(filler);
    const QByteArray block(4096, 'x');
    while (filler.writeAll(block)) { }
    // The last few bytes that a block did not fit in.
    while (filler.writeAll("x")) { }
}

Handle makeReadOnly(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const bool bound =
        keepMountsPrivate() && ::mount(path.constData(), path.constData(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
    EXPECT_TRUE(bound) << "could not bind " << folder;
    if (!bound)
        return {};
    Handle unmount = unmountLater(path);
    EXPECT_EQ(::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    return unmount;
}

void replaceTemporaryFolder()
{
    // The first folder under /tmp that holds the build is held open, and bound again into the new /tmp.
    const QString build = QDir::cleanPath(QCoreApplication::applicationDirPath());
    const QString kept = build.startsWith(u"/tmp/"_s) ? u"/tmp/"_s + build.section(u'/', 2, 2) : QString();
    const FileDescriptor held = kept.isEmpty() ? FileDescriptor() : FileDescriptor::open(kept, O_PATH | O_DIRECTORY);
    ASSERT_TRUE(kept.isEmpty() || held) << "cannot hold " << kept.toStdString();
    ASSERT_TRUE(keepMountsPrivate());
    ASSERT_EQ(::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777"), 0);
    if (kept.isEmpty())
        return;
    ASSERT_TRUE(QDir().mkpath(kept));
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(held.get());
    ASSERT_EQ(::mount(source.constData(), QFile::encodeName(kept).constData(), nullptr, MS_BIND | MS_REC, nullptr), 0)
        << "cannot keep " << kept.toStdString() << " in the new /tmp";
}

} // namespace Disk

} // namespace orlune::test
