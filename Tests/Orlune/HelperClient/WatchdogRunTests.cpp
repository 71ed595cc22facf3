#include "Tests/Orlune/HelperClient/ServicesFixture.h"

#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/UserFolders.h"
#include "Shared/HelperProtocol/LivenessRecord.h"
#include "Tests/Support/Testing.h"

#include <QFile>

#include <unistd.h>

namespace orlune::test {

using WatchdogRun = ServicesFixture;

TEST_F(WatchdogRun, AsksTheInstalledHelperToRestoreTheSessionOfADeadApplication)
{
    ASSERT_EQ(orlune(u"--install-helper-admin"_s).lines.value(2), u"reachable: true"_s);
    LivenessRecord dead;
    dead.pid = int(::getpid());
    dead.processStartTime = 1; // not this process's: the application that wrote it is gone
    dead.armed = true;
    dead.generation = 3;
    const QString recordPath = UserFolders::support() + u"/liveness.json"_s;
    writeFile(recordPath, *dead.encode(), 0600);

    Program watchdog(Bundle::current().watchdog());
    EXPECT_EQ(watchdog.finish(), 0);
    const QByteArray log = readFile(UserFolders::support() + u"/watchdog.log"_s);
    EXPECT_TRUE(log.contains("restoreSession: No session settings to restore.")) << log.toStdString();
    EXPECT_FALSE(QFile::exists(recordPath));

    // After an orderly quit there is no record, and nothing is asked of the helper.
    const qsizetype effects = mac.effects().size();
    Program again(Bundle::current().watchdog());
    EXPECT_EQ(again.finish(), 0);
    EXPECT_EQ(mac.effects().size(), effects);
}

} // namespace orlune::test
