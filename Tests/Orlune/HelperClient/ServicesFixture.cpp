#include "Tests/Orlune/HelperClient/ServicesFixture.h"

#include "Shared/Foundation/Bundle.h"
#include "Tests/Support/Testing.h"

#include <QFile>
#include <QJsonObject>

#include <csignal>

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
