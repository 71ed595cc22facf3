#include "Shared/Foundation/ChildProcess.h"
#include "Shared/Foundation/FileDescriptor.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Json.h"
#include "Tests/Support/Namespaces.h"
#include "Tests/Support/Testing.h"

#include <QDir>

#include <QElapsedTimer>

#include <fcntl.h>

namespace orlune::test {

namespace {

TEST(ChildProcess, RunsWithoutAShellAndStopsAtItsLimits)
{
    using End = ChildProcess::Outcome::End;
    const ChildProcess::Outcome literal = ChildProcess::run({u"/bin/echo"_s, {u"$HOME;"_s, u"`id`"_s}});
    EXPECT_TRUE(literal.succeeded());
    EXPECT_EQ(literal.output, "$HOME; `id`\n");

    QElapsedTimer elapsed;
    elapsed.start();
    const auto slow = ChildProcess::run({.program = u"/bin/sleep"_s, .arguments = {u"30"_s}, .timeout = 200ms});
    EXPECT_EQ(slow.end, End::timedOut);
    EXPECT_LT(elapsed.elapsed(), 5000);

    const auto chatty = ChildProcess::run(
        {.program = u"/bin/cat"_s, .arguments = {u"/dev/zero"_s}, .timeout = 10s, .maxOutputBytes = 4096});
    EXPECT_EQ(chatty.end, End::tooMuchOutput);

    EXPECT_EQ(ChildProcess::run({u"/nonexistent/program"_s}).end, End::notStarted);
    const auto failing = ChildProcess::run(
        {.program = u"/bin/sh"_s, .arguments = {u"-c"_s, u"echo oops >&2; exit 3"_s}, .capturesErrors = true});
    EXPECT_EQ(failing.status, 3);
    EXPECT_EQ(failing.errors, "oops\n");
}

TEST(ChildProcess, AChildInheritsNoneOfOurDescriptors)
{
    const FileDescriptor held = FileDescriptor::open(homePath(u"held"_s), O_CREAT | O_WRONLY);
    const int inheritable = ::fcntl(held.get(), F_DUPFD, 10); // without close-on-exec
    ASSERT_GE(inheritable, 10);
    const auto listing = ChildProcess::run({u"/bin/ls"_s, {u"/proc/self/fd"_s}});
    ::close(inheritable);
    EXPECT_EQ(QString::fromUtf8(listing.output).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s})) // ls's own directory
        << listing.output.constData();
}

TEST(Files, AnAtomicWriteReplacesASymbolicLinkAndNeverWritesThroughIt)
{
    const QString target = homePath(u"elsewhere"_s);
    const QString path = homePath(u"record.json"_s);
    writeFile(target, "untouched");
    ASSERT_TRUE(QFile::link(target, path));
    ASSERT_TRUE(Files::writeAtomically(path, "new"));
    EXPECT_EQ(readFile(target), "untouched");
    EXPECT_EQ(readFile(path), "new");
    EXPECT_FALSE(Files::isSymbolicLink(path));
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOther | QFile::WriteOther), QFile::ReadOther);
}

TEST(Files, OnAFullOrReadOnlyDiskAnAtomicWriteFailsAndLeavesTheEarlierFileWhole)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-m"_s});
    const QString folder = homePath(u"disk"_s);
    const QString path = folder + u"/state.json"_s;
    const Handle disk = Disk::limit(folder);
    ASSERT_TRUE(Files::writeAtomically(path, "earlier"));

    Disk::fill(folder);
    const auto full = Files::writeAtomically(path, QByteArray(8192, 'n'));
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().code, ENOSPC);
    EXPECT_EQ(readFile(path), "earlier");
    EXPECT_FALSE(Files::append(folder + u"/log"_s, QByteArray(8192, 'n')));
    QDir(folder).remove(u".filler"_s);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({u"log"_s, u"state.json"_s}))
        << "no temporary file is left behind";

    const Handle readOnlyDisk = Disk::makeReadOnly(folder);
    const auto readOnly = Files::writeAtomically(path, "new");
    ASSERT_FALSE(readOnly);
    EXPECT_EQ(readOnly.error().code, EROFS);
    EXPECT_EQ(readFile(path), "earlier");
}

TEST(Files, AReadRefusesWhatIsTooLargeAndALinkWhenAskedTo)
{
    writeFile(homePath(u"big"_s), QByteArray(100, 'x'));
    EXPECT_EQ(Files::read(homePath(u"big"_s), 99).error().code, EFBIG);
    ASSERT_TRUE(QFile::link(homePath(u"big"_s), homePath(u"link"_s)));
    EXPECT_FALSE(Files::read(homePath(u"link"_s), 1000, Files::Links::refuse));
    EXPECT_TRUE(Files::read(homePath(u"link"_s), 1000));
    EXPECT_TRUE(Files::read(homePath(u"missing"_s), 10).error().isMissingFile());
}

TEST(Json, ValuesOfAnotherTypeAreAbsentNeverConverted)
{
    const QJsonObject object = json(R"({"text": "15", "number": 15, "fraction": 1.5, "flag": true, "list": ["a", 1]})");
    EXPECT_EQ(Json::integer(object[u"text"]), std::nullopt);
    EXPECT_EQ(Json::integer(object[u"number"]), 15);
    EXPECT_EQ(Json::integer(object[u"fraction"]), std::nullopt);
    EXPECT_EQ(Json::integer(object[u"flag"]), std::nullopt);
    EXPECT_EQ(Json::boolean(object[u"number"]), std::nullopt);
    EXPECT_EQ(Json::string(object[u"absent"]), std::nullopt);
    EXPECT_EQ(Json::strings(object[u"list"]), std::nullopt);
    EXPECT_FALSE(Json::parse("{\"a\": 1,}"));
    EXPECT_FALSE(Json::parseObject("[1]"));
    EXPECT_EQ(Json::compact({{u"b"_s, 1}, {u"a"_s, 2}}), R"({"a":2,"b":1})");
}

} // namespace

} // namespace orlune::test
