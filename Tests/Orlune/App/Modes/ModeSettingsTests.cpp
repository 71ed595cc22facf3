#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Bundle.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QFile>

namespace orlune::test {

namespace {

/// What the user's settings file holds, or nothing when there is none.
QStringList savedKeys()
{
    const QString path = UserDefaults::standardPath();
    return QFile::exists(path) ? json(readFile(path)).keys() : QStringList();
}

} // namespace

// A mode only reads the settings: on a new installation the self-test shows the enabled set as never stored, and it
// stays so.
TEST(ModeSettings, OnAFreshHomeTheSelfTestShowsEveryComponentUnsetAndStoresNothing)
{
    const TestMac mac;
    Program orlune(Bundle::current().application(), {u"--self-test"_s});
    ASSERT_EQ(orlune.finish(), 0) << orlune.errors();
    const QStringList lines = orlune.output().split(u'\n');
    const QStringList components = lines.filter(u" — "_s).mid(1); // the first is the report's title
    EXPECT_EQ(components.size(), 31) << orlune.output();
    EXPECT_EQ(components.filter(u" [unset] — "_s), components);
    EXPECT_EQ(savedKeys(), QStringList());
}

TEST(ModeSettings, NoModeWritesTheSettingsOfANewInstallation)
{
    const TestMac mac;
    const QString out = QDir::homePath() + u"/out"_s;
    const QList<QStringList> runs{
        {u"--self-test"_s},
        {u"--render-ui-preview"_s, out + u".png"_s},
        {u"--render-ui-preview"_s, out + u".png"_s, u"--component=keepAwake"_s, u"--on-only"_s},
        {u"--render-permission-preview"_s, out},
        {u"--render-guide-preview"_s, out + u".png"_s, u"--onboarding-preview=1"_s, u"--verify-tour-flow"_s},
    };
    for (const QStringList &arguments : runs) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QFile::remove(UserDefaults::standardPath());
        Program orlune(Bundle::current().application(), arguments);
        EXPECT_EQ(orlune.finish(), 0) << orlune.errors();
        EXPECT_EQ(savedKeys(), QStringList());
    }
}

} // namespace orlune::test
