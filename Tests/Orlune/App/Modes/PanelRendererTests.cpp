#include "Shared/Foundation/Bundle.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"
#include "Tests/Support/XServer.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace orlune::test {

namespace {

struct PanelRun {
    QStringList options;
    QMap<QString, QString> environment;
    QSize points;
    QStringList said;
};

} // namespace

// The real panel, opened on a sample menu or on the settings, pictured as it is shown; its two checks pass on it.
TEST(PanelRenderer, OpensTheRealPanelAndPicturesIt)
{
    const TestMac mac;
    const QString path = QDir::homePath() + u"/panel.png"_s;
    const PanelRun runs[] = {
        {{}, {{u"ORLUNE_APPEARANCE"_s, u"light"_s}}, {320, 134}, {u"Rendered goo panel preview "_s}},
        {{u"--submenu-back-hover"_s, u"--exercise-status-toggle"_s, u"--ui-wait=0"_s},
         {{u"ORLUNE_APPEARANCE"_s, u"dark"_s}, {u"ORLUNE_FONT_DIAGNOSTICS"_s, u"1"_s}},
         {320, 0},
         {u"fonts: display="_s, u"PASS: repeated status open/close and rapid reversal"_s,
          u"PASS: real-panel Back hover (immediate arrival covered by behavior test)"_s}},
        {{u"--settings"_s, u"--tab=general"_s}, {}, {720, 560}, {u" to "_s + path}},
        {{u"--settings"_s, u"--component=agentLight"_s, u"--setup-preview=cleaningLock"_s}, {}, {720, 560}, {}},
        {{u"--settings"_s, u"--onboarding-preview=6"_s}, {}, {720, 560}, {}},
    };
    for (const PanelRun &run : runs) {
        SCOPED_TRACE(run.options.join(u' ').toStdString());
        QFile::remove(path);
        Program orlune(Bundle::current().application(), QStringList{u"--render-panel-preview"_s, path} + run.options,
                       run.environment);
        ASSERT_EQ(orlune.finish(), 0) << orlune.errors().toStdString();
        const QString output = orlune.output();
        for (const QString &line : run.said)
            EXPECT_TRUE(output.contains(line)) << output.toStdString();
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        const QSize size = image.size() / image.devicePixelRatio();
        EXPECT_EQ(size.width(), run.points.width());
        if (run.points.height() > 0) {
            EXPECT_EQ(size.height(), run.points.height());
        }
    }
}

// Behind the panel's cut corners lies the backdrop asked for.
TEST(PanelRenderer, ShowsTheBackdropThroughTheCorners)
{
    const TestMac mac;
    const QString path = QDir::homePath() + u"/panel.png"_s;
    const struct {
        const char16_t *backdrop;
        QColor corner;
    } cases[] = {{u"gray", QColor::fromRgbF(0.5, 0.5, 0.5)}, {u"white", Qt::white}, {u"other", Qt::black}};
    for (const auto &[backdrop, corner] : cases) {
        Program orlune(Bundle::current().application(), {u"--render-panel-preview"_s, path},
                       {{u"ORLUNE_PREVIEW_BACKDROP"_s, QString::fromUtf16(backdrop)}});
        ASSERT_EQ(orlune.finish(), 0) << orlune.errors().toStdString();
        EXPECT_EQ(QImage(path).pixelColor(0, 0).rgb(), corner.rgb()) << QString::fromUtf16(backdrop).toStdString();
    }
}

// Under X the panel is a real window, and the picture is the window system's own of it.
TEST(PanelRenderer, PicturesTheWindowThatXShows)
{
    const TestMac mac;
    XServer server;
    const QString display = server.display();
    ASSERT_FALSE(display.isEmpty()) << server.errors().toStdString();
    const QString path = QDir::homePath() + u"/panel.png"_s;
    Program orlune(
        Bundle::current().application(), {u"--render-panel-preview"_s, path, u"--submenu-back-hover"_s},
        {{u"DISPLAY"_s, display}, {u"QT_QPA_PLATFORM"_s, u"xcb"_s}, {u"ORLUNE_PREVIEW_BACKDROP"_s, u"white"_s}});
    ASSERT_EQ(orlune.finish(), 0) << orlune.errors().toStdString();
    EXPECT_TRUE(orlune.output().contains(u"PASS: real-panel Back hover"_s)) << orlune.output().toStdString();
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 320);
    EXPECT_EQ(image.pixelColor(0, 0).rgb(), QColor(Qt::white).rgb()) << "the backdrop through the corner";
}

} // namespace orlune::test
