#include "Orlune/App/Modes/GuideRenderer.h"
#include "Shared/Foundation/Bundle.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Sandbox.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QImage>

namespace orlune::test {

namespace {

struct Rendered {
    int status;
    QString output;
    QString errors;
    QImage image;
};

/// Runs the application's guide renderer. With ORLUNE_RENDER_DIR set the pictures are kept there, to be looked at.
Rendered render(const QStringList &options, const QString &name)
{
    const QString path = QDir::homePath() + u'/' + name + u".png"_s;
    Program orlune(Bundle::current().application(), QStringList{u"--render-guide-preview"_s, path} + options);
    const int status = orlune.finish();
    const QImage image(path);
    if (!test::picturesFolder().isEmpty() && !image.isNull())
        QFile::copy(path, test::picturesFolder() + u'/' + name + u".png"_s);
    return {status, orlune.output(), orlune.errors(), image};
}

} // namespace

TEST(GuideRenderer, EverySettingsStepHasItsSpotlightAndItsCoachInsideTheWindowInBothSchemes)
{
    const TestMac mac;
    for (const int step : {0, 1, 2, 3, 4, 5, 6, 7, 13}) {
        for (const QString &scheme : {u"light"_s, u"dark"_s}) {
            SCOPED_TRACE((QString::number(step) + u' ' + scheme).toStdString());
            const Rendered rendered = render(
                {u"--onboarding-preview="_s + QString::number(step), u"--guide-"_s + scheme, u"--verify-tour-layout"_s},
                u"guide-%1-%2"_s.arg(step, 2, 10, QChar(u'0')).arg(scheme));
            EXPECT_EQ(rendered.status, 0) << rendered.errors;
            EXPECT_TRUE(rendered.output.contains(u"PASS: measured spotlight"_s)) << rendered.output;
            EXPECT_EQ(rendered.image.size() / rendered.image.devicePixelRatio(), QSize(760, 560));
        }
    }
}

TEST(GuideRenderer, TheSpotlightMovesToTheCreationFormsItOpens)
{
    const TestMac mac;
    for (const int step : {5, 6}) {
        SCOPED_TRACE(step);
        const Rendered rendered = render(
            {u"--onboarding-preview="_s + QString::number(step), u"--tour-show-form"_s, u"--verify-tour-layout"_s},
            u"guide-%1-form"_s.arg(step, 2, 10, QChar(u'0')));
        EXPECT_EQ(rendered.status, 0) << rendered.errors;
        EXPECT_TRUE(rendered.output.contains(u"PASS: measured spotlight"_s)) << rendered.output;
    }
}

TEST(GuideRenderer, TheFlowGoesThroughTheRealNavigationAndChangesNoSavedSetting)
{
    const TestMac mac;
    const QByteArray saved =
        R"({"appearance": "dark", "enabledComponentIDs": ["keepAwake"], "agentLight.minutes": 30})";
    writeFile(homePath(u"Library/Preferences/orlune.app.json"_s), saved);
    const Rendered rendered = render({u"--onboarding-preview=1"_s, u"--verify-tour-flow"_s}, u"guide-flow"_s);
    EXPECT_EQ(rendered.status, 0) << rendered.errors;
    EXPECT_TRUE(rendered.output.contains(u"Rendered read-only guide preview"_s));
    EXPECT_TRUE(rendered.output.contains(u"PASS: real detail/creation navigation, local practice value, skip "
                                         u"restoration and unchanged preferences"_s))
        << rendered.output << rendered.errors;
    EXPECT_EQ(json(readFile(homePath(u"Library/Preferences/orlune.app.json"_s))), json(saved));
}

// The preview is the catalogue as the user has it: their own components are counted and shown in it.
TEST(GuideRenderer, ShowsTheCustomComponentsOnDisk)
{
    const TestMac mac;
    const auto renderSteps = [](const QString &name) {
        QList<QImage> images;
        for (const int step : {0, 5}) {
            const Rendered rendered = render({u"--onboarding-preview="_s + QString::number(step), u"--guide-light"_s},
                                             u"guide-%1-%2"_s.arg(name).arg(step));
            EXPECT_EQ(rendered.status, 0) << rendered.errors;
            images.append(rendered.image);
        }
        return images;
    };
    const QList<QImage> without = renderSteps(u"builtin"_s);
    for (const QString &id : {u"night-watch"_s, u"desk-lamp"_s}) {
        writeFile(supportPath(u"Components/components/"_s + id + u"/component.json"_s),
                  u"{\"format\": 1, \"id\": \"%1\", \"name\": \"%1\", \"tagline\": \"Holds the Mac awake\", "
                  "\"description\": \"Holds the Mac awake on the charger.\", "
                  "\"rules\": [{\"keepAwakeWhile\": \"onCharger\"}]}"_s.arg(id)
                      .toUtf8());
    }
    const QList<QImage> with = renderSteps(u"custom"_s);
    ASSERT_EQ(with.size(), without.size());
    for (qsizetype shown = 0; shown < with.size(); ++shown) {
        ASSERT_FALSE(with[shown].isNull());
        EXPECT_TRUE(with[shown] != without[shown]) << "step " << (shown == 0 ? "welcome" : "addComponent");
    }
}

TEST(GuideRenderer, NeedsAStepAndASizeItCanDraw)
{
    const TestMac mac;
    for (const QStringList &options : {QStringList{},
                                       {u"--onboarding-preview="_s},
                                       {u"--onboarding-preview=two"_s},
                                       {u"--onboarding-preview=1"_s, u"--guide-size=1601x400"_s}}) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        const Rendered rendered = render(options, u"refused"_s);
        EXPECT_EQ(rendered.status, 1);
        EXPECT_TRUE(rendered.output.isEmpty()) << rendered.output;
        EXPECT_TRUE(rendered.image.isNull());
    }
    const Rendered wide = render({u"--onboarding-preview=99"_s, u"--guide-size=1600x400"_s}, u"guide-wide"_s);
    EXPECT_EQ(wide.status, 0) << wide.errors;
    EXPECT_EQ(wide.image.size() / wide.image.devicePixelRatio(), QSize(1600, 400));
}

TEST(GuideRenderer, ReadsItsSizeAsWidthByHeight)
{
    EXPECT_EQ(guidePreviewSize(u"760x560"_s), QSizeF(760, 560));
    EXPECT_EQ(guidePreviewSize(u"800xx600"_s), QSizeF(800, 600)) << "empty pieces are dropped";
    EXPECT_EQ(guidePreviewSize(u"1600x400"_s), QSizeF(1600, 400));
    EXPECT_EQ(guidePreviewSize(u"xx800xwidex600x"_s), QSizeF(800, 600)) << "so are pieces that are no number";
    for (const QString &refused : {u"1601x400"_s, u"399x600"_s, u"800"_s, u"800x600x700"_s, u"infx600"_s, u""_s})
        EXPECT_FALSE(guidePreviewSize(refused)) << refused;
}

} // namespace orlune::test
