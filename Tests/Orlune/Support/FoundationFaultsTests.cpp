#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Tests/Support/Testing.h"

#include <QDir>

namespace orlune::test {

namespace {

TEST(Diagnostics, ALineIsAddedToTheLogThatIsThere)
{
    writeFile(Diagnostics::logPath(), "[2026-01-01T00:00:00Z] from an earlier run\n");
    Diagnostics::log(u"launch"_s);
    EXPECT_EQ(logMessages(), (QStringList{u"from an earlier run"_s, u"launch"_s}));
}

TEST(Diagnostics, ALogThatCannotBeOpenedLosesOnlyItsLine)
{
    QDir().mkpath(Diagnostics::logPath());
    Diagnostics::log(u"lost"_s);
    Diagnostics::drain();
    EXPECT_TRUE(QFileInfo(Diagnostics::logPath()).isDir());
    QDir().rmdir(Diagnostics::logPath());
    Diagnostics::log(u"kept"_s);
    EXPECT_EQ(logMessages(), QStringList{u"kept"_s});
}

TEST(UserDefaults, AnUnreadableFileIsMovedAsideAndTheDefaultsStartEmpty)
{
    const QString path = homePath(u"Library/Preferences/orlune.app.json"_s);
    writeFile(path, "{\"lowBatteryGuard\": fals");
    UserDefaults defaults(path);
    EXPECT_EQ(defaults.keys(), QStringList());
    const QStringList aside = QDir(QFileInfo(path).path()).entryList({u"orlune.app.json.unreadable-*"_s});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(QFileInfo(path).path() + u'/' + aside.first()), "{\"lowBatteryGuard\": fals");

    defaults.set(u"lowBatteryGuard"_s, false);
    EXPECT_EQ(UserDefaults(path).boolean(u"lowBatteryGuard"_s), false);
}

} // namespace

} // namespace orlune::test
