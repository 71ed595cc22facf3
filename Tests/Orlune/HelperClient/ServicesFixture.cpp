#include "Tests/Orlune/HelperClient/ServicesFixture.h"

#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/UserFolders.h"
#include "Shared/HelperProtocol/HelperService.h"
#include "Tests/Support/Testing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <csignal>
#include <unistd.h>

namespace orlune::test {

ServicesFixture::~ServicesFixture()
{
    killServices();
}

void killServices(TestMac &mac)
{
    // Every program running from this test's own folders is one that the test had started, recorded or not.
    const QStringList ours{mac.directory() + u'/', UserFolders::support() + u'/'};
    QList<pid_t> killed;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        const QString exe = QFile::symLinkTarget(u"/proc/"_s + entry + u"/exe"_s);
        if (number && std::ranges::any_of(ours, [&](const QString &folder) { return exe.startsWith(folder); })) {
            ::kill(pid, SIGKILL);
            killed.append(pid);
        }
    }
    for (const pid_t pid : killed)
        EXPECT_TRUE(eventually([&] { return !QFile::exists(u"/proc/%1/exe"_s.arg(pid)); }));
}

namespace {

QString sha256(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

void installHelperForThisTest(TestMac &mac)
{
    ASSERT_EQ(runOrlune(u"--install-helper-admin"_s).second.value(2), u"reachable: true"_s);
    // The running daemon read the old peer file; the next request starts it anew.
    killServices(mac);
    writeFile(mac.directory() + HelperService::peerConfigPath,
              u"app=%1\nwatchdog=%2\nuser=%3\n"_s.arg(sha256(u"/proc/self/exe"_s))
                  .arg(sha256(Bundle::current().watchdog()))
                  .arg(::getuid())
                  .toUtf8());
}

std::pair<int, QStringList> runOrlune(const QString &flag)
{
    Program program(Bundle::current().application(), {flag});
    const int status = program.finish();
    return {status, program.output().split(u'\n', Qt::SkipEmptyParts)};
}

ServicesFixture::Run ServicesFixture::orlune(const QString &flag)
{
    const auto [status, lines] = runOrlune(flag);
    return {status, lines};
}

} // namespace orlune::test
