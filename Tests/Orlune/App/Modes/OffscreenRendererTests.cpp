#include "Shared/Foundation/Bundle.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"
#include "Tests/Support/XServer.h"

#include <QDir>
#include <QImage>

namespace orlune::test {

namespace {

/// The windows that X shows on that display now, the root among them.
QStringList shownWindows(const QString &display)
{
    Program search(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u""_s}, {{u"DISPLAY"_s, display}});
    search.finish();
    return search.output().split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// With a desktop present, the renderers still draw offscreen: no window of theirs is ever shown on it.
TEST(OffscreenRenderers, ShowNoWindowOnTheDesktopTheyRunIn)
{
    const TestMac mac;
    XServer server;
    const QString display = server.display();
    ASSERT_FALSE(display.isEmpty()) << server.errors().toStdString();
    const QString out = QDir::homePath() + u"/out"_s;
    const struct {
        QStringList arguments;
        QString picture;
    } cases[] = {
        {{u"--render-ui-preview"_s, out + u".png"_s, u"--ui-wait=2"_s}, out + u".png"_s},
        {{u"--render-guide-preview"_s, out + u".png"_s, u"--onboarding-preview=1"_s}, out + u".png"_s},
        {{u"--render-morph-frames"_s, out}, out + u"-100.png"_s},
        {{u"--render-permission-preview"_s, out}, out + u"-helper.png"_s},
    };
    for (const auto &[arguments, picture] : cases) {
        SCOPED_TRACE(arguments.first().toStdString());
        QFile::remove(picture);
        const QStringList before = shownWindows(display);
        Program orlune(Bundle::current().application(), arguments, {{u"DISPLAY"_s, display}});
        QStringList shown = before;
        while (orlune.isRunning() && shown == before)
            shown = shownWindows(display);
        EXPECT_EQ(shown, before) << "a window was mapped";
        EXPECT_EQ(orlune.finish(), 0) << orlune.errors().toStdString();
        EXPECT_FALSE(QImage(picture).isNull());
    }
}

} // namespace orlune::test
