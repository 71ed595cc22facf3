#include "Shared/Foundation/Bundle.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <csignal>

namespace orlune::test {

TEST(SingleInstance, ASecondLaunchHandsOverItsUrlsHoweverLongTheHomeIs)
{
    const TestMac mac;
    qputenv("HOME", QFile::encodeName(homePath(QString(120, u'h'))));
    Program first(Bundle::current().application(), {u"orlune://first"_s});
    ASSERT_TRUE(eventually([] { return logged(u"url command: first"_s); }));
    EXPECT_FALSE(QFile::permissions(supportPath(u"instance.socket"_s)) & (QFile::WriteGroup | QFile::WriteOther));

    EXPECT_EQ(Program(Bundle::current().application(), {u"orlune://second"_s}).finish(), 0);
    EXPECT_TRUE(eventually([] { return logged(u"unknown url command: second"_s); }));
    EXPECT_EQ(logMessages().count(u"launch"_s), 1);

    first.sendSignal(SIGTERM);
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(logMessages().last(), u"termination cleanup completed"_s);
    EXPECT_FALSE(QFile::exists(supportPath(u"liveness.json"_s)));
}

TEST(SingleInstance, ALaunchAfterACrashTakesOver)
{
    const TestMac mac;
    for (const int launches : {1, 2}) {
        const Program crashing(Bundle::current().application());
        ASSERT_TRUE(eventually([&] { return logMessages().count(u"launch"_s) == launches; }));
    }
    EXPECT_EQ(json(readFile(supportPath(u"liveness.json"_s)))[u"generation"], 2);
}

} // namespace orlune::test
