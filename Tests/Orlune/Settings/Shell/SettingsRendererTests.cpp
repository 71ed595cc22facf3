#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Shared/Foundation/Bundle.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Sandbox.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>

namespace orlune::test {

namespace {

/// A warning from a view is a fault of that view.
class WarningsFail : public ::testing::Environment {
    void SetUp() override
    {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                ADD_FAILURE() << message.toStdString();
        });
    }
};

const auto *const warningsFail = ::testing::AddGlobalTestEnvironment(new WarningsFail);

struct Rendered {
    int status;
    QString errors;
    QImage image;
    QString output;
};

/// Runs the application's settings renderer, or another of its renderers, and reads back what it drew. With
/// ORLUNE_RENDER_DIR set the pictures are kept there, to be looked at.
Rendered render(const QStringList &options, const QString &name, const QMap<QString, QString> &environment = {},
                const QString &renderer = u"--render-ui-preview"_s)
{
    const QString path = QDir::homePath() + u'/' + name + u".png"_s;
    Program orlune(Bundle::current().application(), QStringList{renderer, path} + options, environment);
    const int status = orlune.finish();
    const QImage image(path);
    if (!picturesFolder().isEmpty())
        QFile::copy(path, picturesFolder() + u'/' + name + u".png"_s);
    return {status, orlune.errors(), image, orlune.output()};
}

/// The renderer fails on any warning; this also shows what it said.
void expectCleanPicture(const Rendered &rendered, QSize points)
{
    EXPECT_EQ(rendered.status, 0) << rendered.errors.toStdString();
    EXPECT_FALSE(rendered.errors.contains(u"qrc:"_s)) << rendered.errors.toStdString();
    ASSERT_FALSE(rendered.image.isNull());
    EXPECT_EQ(rendered.image.size() / rendered.image.devicePixelRatio(), points);
}

} // namespace

TEST(SettingsRenderer, DrawsEveryPaneWideCompactAndInThePanelInBothAppearances)
{
    const TestMac mac;
    for (const QString &appearance : {u"light"_s, u"dark"_s}) {
        for (const QString &tab : {u"components"_s, u"general"_s, u"about"_s}) {
            SCOPED_TRACE((appearance + u' ' + tab).toStdString());
            const QMap<QString, QString> environment{{u"ORLUNE_APPEARANCE"_s, appearance}};
            expectCleanPicture(render({u"--tab="_s + tab}, tab + u'-' + appearance, environment), {1040, 760});
            expectCleanPicture(
                render({u"--tab="_s + tab, u"--compact"_s}, tab + u"-compact-"_s + appearance, environment),
                {860, 760});
            // The panel shows the settings narrower still.
            expectCleanPicture(render({u"--settings"_s, u"--tab="_s + tab}, tab + u"-panel-"_s + appearance,
                                      environment, u"--render-panel-preview"_s),
                               {720, 560});
        }
    }
}

TEST(SettingsRenderer, DrawsTheDetailPageOfEveryBuiltInComponent)
{
    const TestMac mac;
    for (const ComponentDefinition &definition : ComponentCatalog::all()) {
        SCOPED_TRACE(definition.id.toStdString());
        expectCleanPicture(render({u"--component="_s + definition.id}, u"detail-"_s + definition.id), {1040, 760});
    }
}

TEST(SettingsRenderer, TheOnFilterLeavesOutWhatIsOff)
{
    const TestMac mac;
    const Rendered all = render({}, u"all"_s);
    const Rendered none = render({u"--on-only"_s}, u"on-only"_s);
    expectCleanPicture(none, {1040, 760});
    // The cards of what is off are gone.
    EXPECT_NE(all.image, none.image);
}

TEST(SettingsRenderer, TheNavigationExerciseStartsOnGeneralWhateverTheTabAndPasses)
{
    const TestMac mac;
    const Rendered rendered = render({u"--exercise-navigation"_s, u"--tab=about"_s, u"--ui-wait=x"_s}, u"navigation"_s);
    expectCleanPicture(rendered, {1040, 760});
    EXPECT_TRUE(rendered.output.contains(u"PASS: General → Components and repeated All/On filter transitions"_s));
}

TEST(SettingsRenderer, DrawsTheSetupPanelOfEachPermission)
{
    const TestMac mac;
    const QString prefix = QDir::homePath() + u"/permission"_s;
    Program orlune(Bundle::current().application(), {u"--render-permission-preview"_s, prefix});
    EXPECT_EQ(orlune.finish(), 0) << orlune.errors().toStdString();
    EXPECT_TRUE(orlune.output().contains(u"Rendered permission onboarding previews"_s));
    for (const QString &name : {u"accessibility"_s, u"location"_s, u"notifications"_s, u"helper"_s}) {
        const QImage image(prefix + u'-' + name + u".png"_s);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(480, 470));
    }
}

TEST(SettingsRenderer, DrawsElevenFramesOfACardMorphingIntoItsPage)
{
    const TestMac mac;
    const QString prefix = QDir::homePath() + u"/morph"_s;
    Program orlune(Bundle::current().application(), {u"--render-morph-frames"_s, prefix, u"--component=agentLight"_s});
    EXPECT_EQ(orlune.finish(), 0) << orlune.errors().toStdString();
    EXPECT_TRUE(orlune.output().contains(u"Rendered 11 morph frames for Agent Light"_s));
    QImage previous;
    for (int percent = 0; percent <= 100; percent += 10) {
        const QString name = u"morph-"_s + QString::asprintf("%03d", percent);
        const QImage image(QDir::homePath() + u'/' + name + u".png"_s);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(1040, 760));
        EXPECT_NE(image, previous) << name.toStdString();
        previous = image;
        if (!picturesFolder().isEmpty())
            image.save(picturesFolder() + u'/' + name + u".png"_s);
    }

    Program unknown(Bundle::current().application(), {u"--render-morph-frames"_s, prefix, u"--component=nothing"_s});
    EXPECT_EQ(unknown.finish(), 1);
    EXPECT_TRUE(unknown.errors().contains(u"No such component: nothing"_s));
}

} // namespace orlune::test
