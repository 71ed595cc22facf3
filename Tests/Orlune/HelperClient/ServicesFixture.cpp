#include "Tests/Orlune/HelperClient/ServicesFixture.h"

#include "Shared/Foundation/Bundle.h"
#include "Shared/HelperProtocol/HelperService.h"
#include "Tests/Support/Testing.h"

#include <QCryptographicHash>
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
    const QJsonObject services = mac.value(u"services").toObject();
    for (const QJsonValue pid : services) {
        // Only the programs of this bundle: the id is the one the simulated service manager gave out.
        const QString exe = QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(pid.toInteger()));
        if (exe.contains(u"/OrluneHelper"_s) || exe.contains(u"/OrluneWatchdog"_s))
            ::kill(pid_t(pid.toInteger()), SIGKILL);
    }
    for (const QJsonValue pid : services)
        EXPECT_TRUE(eventually([&] { return !QFile::exists(u"/proc/%1/exe"_s.arg(pid.toInteger())); }));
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
