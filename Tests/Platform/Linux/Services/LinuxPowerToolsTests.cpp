#include "Platform/Linux/Services/LinuxPowerTools.h"
#include "Tests/Support/Testing.h"

#include <QDateTime>

namespace orlune::test {

namespace {

using platform::LinuxPowerTools;

class LinuxPowerToolsTest : public ::testing::Test {
protected:
    LinuxPowerToolsTest()
    {
        writeFile(paths.profile, "performance\n");
        writeFile(paths.choices, "low-power balanced performance\n");
        writeFile(paths.wakeAlarm, "\n");
    }

    platform::CommandResult pmset(const QStringList &arguments)
    {
        return *tools.answer(u"/usr/bin/pmset"_s, arguments, 5s);
    }

    LinuxPowerTools::Paths paths{homePath(u"sys/platform_profile"_s), homePath(u"sys/platform_profile_choices"_s),
                                 homePath(u"sys/wakealarm"_s)};
    LinuxPowerTools tools{homePath(u"root"_s), paths};
};

TEST_F(LinuxPowerToolsTest, LowPowerModeIsTheLowPowerProfileAndPutsBackTheOneBefore)
{
    EXPECT_EQ(pmset({u"-b"_s, u"-g"_s, u"lowpowermode"_s}).stdout, u" lowpowermode         0\n"_s);
    EXPECT_TRUE(pmset({u"-b"_s, u"lowpowermode"_s, u"1"_s}).succeeded());
    EXPECT_EQ(readFile(paths.profile), "low-power");
    EXPECT_TRUE(pmset({u"-b"_s, u"-g"_s, u"custom"_s}).stdout.contains(u"lowpowermode         1"_s));
    EXPECT_TRUE(pmset({u"-b"_s, u"lowpowermode"_s, u"0"_s}).succeeded());
    EXPECT_EQ(readFile(paths.profile), "performance");

    EXPECT_FALSE(pmset({u"-b"_s, u"lowpowermode"_s, u"2"_s}).succeeded());
    EXPECT_TRUE(pmset({u"-c"_s, u"-g"_s, u"autorestart"_s}).launchError);
    EXPECT_EQ(tools.answer(u"/usr/bin/bioutil"_s, {u"-r"_s}, 5s), std::nullopt);
    QFile::remove(paths.profile);
    EXPECT_EQ(pmset({u"-b"_s, u"-g"_s, u"lowpowermode"_s}).summary(),
              u"this machine has no platform profile ("_s + paths.profile + u')');
}

TEST_F(LinuxPowerToolsTest, AWakeIsTheKernelsWakeAlarm)
{
    EXPECT_EQ(pmset({u"-g"_s, u"sched"_s}).stdout, u"No scheduled events.\n"_s);
    const QDateTime at = QDateTime::currentDateTime().addDays(1);
    const QString text = at.toString(u"MM/dd/yy HH:mm:ss"_s);
    ASSERT_TRUE(pmset({u"schedule"_s, u"wake"_s, text}).succeeded());
    EXPECT_EQ(readFile(paths.wakeAlarm), QByteArray::number(at.toSecsSinceEpoch()));
    EXPECT_TRUE(
        pmset({u"-g"_s, u"sched"_s}).stdout.contains(u" [0]  wake at "_s + at.toString(u"MM/dd/yyyy HH:mm:ss"_s)));
    EXPECT_FALSE(
        pmset({u"schedule"_s, u"cancel"_s, u"wake"_s, at.addSecs(60).toString(u"MM/dd/yy HH:mm:ss"_s)}).succeeded());
    ASSERT_TRUE(pmset({u"schedule"_s, u"cancel"_s, u"wake"_s, text}).succeeded());
    EXPECT_EQ(readFile(paths.wakeAlarm), "0");
}

} // namespace

} // namespace orlune::test
