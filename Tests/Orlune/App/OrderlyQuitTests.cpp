#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Bundle.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <csignal>

namespace orlune::test {

namespace {

TEST(OrderlyQuit, EveryTerminationSignalDisarmsAndRemovesTheRecord)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const TestMac mac;
        Program orlune(Bundle::current().application(), {u"orlune://arm"_s});
        ASSERT_TRUE(eventually([] { return logged(u"armed"_s); }));
        orlune.sendSignal(signal);
        EXPECT_EQ(orlune.finish(), 0);
        EXPECT_EQ(logMessages().last(), u"termination cleanup completed");
        EXPECT_EQ(mac.effects(u"assertion.release"_s).size(), 2);
        EXPECT_EQ(mac.effects(u"lidCloseControl.clear"_s).size(), 1);
        EXPECT_FALSE(QFile::exists(supportPath(u"liveness.json"_s)));
        QFile::remove(Diagnostics::logPath());
        QFile::remove(mac.directory() + u"/effects.jsonl"_s);
    }
}

} // namespace

} // namespace orlune::test
