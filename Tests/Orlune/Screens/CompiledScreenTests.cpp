#include "Orlune/Kit/Quick/KitQml.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Orlune/Kit/Theme/Theme.h"
#include "Orlune/Screens/CompiledScreenView.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Screens/ScreenLibraryLoader.h"
#include "Orlune/Screens/ScreenPrompt.h"
#include "Shared/Foundation/ChildProcess.h"
#include "Tests/Orlune/Kit/Views/TestAppearance.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Sandbox.h"
#include "Tests/Support/Testing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>

namespace orlune::test {

namespace {

using namespace std::chrono_literals;

QString between(const QString &text, const QString &start, const QString &end)
{
    const qsizetype from = text.indexOf(start);
    const qsizetype to = text.indexOf(end, from + start.size());
    EXPECT_TRUE(from >= 0 && to >= 0) << start << " … " << end;
    return text.mid(from + start.size(), to - from - start.size());
}

/// Draws the view as the screen page would, and keeps the picture when asked to.
QImage render(CompiledScreenView &view, const QString &name)
{
    QQuickWindow window;
    window.resize(420, 240);
    view.setParentItem(window.contentItem());
    view.setSize(window.size());
    window.show();
    const QImage image = window.grabWindow();
    view.setParentItem(nullptr);
    if (!test::picturesFolder().isEmpty())
        image.save(test::picturesFolder() + u"/compiled-screen-"_s + name + u".png"_s);
    return image;
}

qsizetype darkPixels(const QImage &image)
{
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    }
    return count;
}

/// Does what the prompt tells an agent to do: writes screen.json and the controller shape, then runs the compile
/// command, all three taken out of the prompt itself.
class CompiledScreenTest : public ::testing::Test {
protected:
    CompiledScreenTest() { store.start(); }

    static void SetUpTestSuite()
    {
        ASSERT_TRUE(PixelType::registerBundledFonts());
        registerKitQmlTypes(TestAppearance::shared().appearance);
    }

    CustomScreen build(const QString &title, const std::function<void(QString &)> &edit = {})
    {
        const QUuid id = QUuid::createUuid();
        const QString prompt = ScreenPrompt::text(std::nullopt, id, u"A test screen"_s, store.screensFolder());
        const ScreenPrompt::Paths paths = ScreenPrompt::paths(store.screensFolder(), id);
        QString json = between(prompt, u"screen.json:\n"_s, u"\n\nScreen.cpp requirements:"_s);
        json.replace(u"Short tab name"_s, title);
        writeFile(paths.json, json.toUtf8());
        QString source = between(prompt, u"Controller shape:\n"_s, u"\n\nCompile the library"_s);
        if (edit)
            edit(source);
        writeFile(paths.source, source.toUtf8());
        const QString command = between(prompt, u"Compile the library after writing the files:\n"_s, u"\n"_s);
        const ChildProcess::Outcome built = ChildProcess::run(
            {.program = u"/bin/sh"_s, .arguments = {u"-c"_s, command}, .timeout = 300s, .capturesErrors = true});
        EXPECT_TRUE(built.succeeded()) << built.errors.toStdString();
        clock.advance(1.5s);
        const std::optional<CustomScreen> screen = store.screen(id);
        EXPECT_TRUE(screen && screen->swift) << title;
        return screen.value_or(CustomScreen{});
    }

    std::unique_ptr<CompiledScreenView> show(const CustomScreen &screen, const QString &className = {})
    {
        return std::make_unique<CompiledScreenView>(loader, engine, store.libraryPath(screen).value_or(QString()),
                                                    className.isEmpty() ? screen.swift->className : className,
                                                    screen.title);
    }

    ManualClock clock;
    CustomScreenStore store{supportPath({}), clock};
    ScreenLibraryLoader loader;
    QQmlEngine engine;
};

} // namespace

TEST_F(CompiledScreenTest, AScreenBuiltFromThePromptShowsItsView)
{
    const CustomScreen screen = build(u"Built"_s);
    ASSERT_TRUE(screen.swift);
    EXPECT_FALSE(QFileInfo::exists(store.folderPath(screen.id) + u"/.Screen.dylib.building"_s));
    const auto view = show(screen);
    ASSERT_FALSE(view->failure()) << *view->failure();
    EXPECT_EQ(view->content()->parentItem(), view.get());
    const QImage image = render(*view, u"built"_s);
    EXPECT_GT(darkPixels(image), 20) << "the library's own text is drawn";

    // Shown again, the library is not opened a second time.
    const auto again = show(screen);
    EXPECT_FALSE(again->failure());
    EXPECT_EQ(loader.openedCount(), 1);
}

// A screen that sets its fonts as the prompt says gets the faces the host draws with, the bold ones included.
TEST_F(CompiledScreenTest, TheFontsThePromptNamesAreTheOnesAScreenGets)
{
    const QString prompt = ScreenPrompt::text(std::nullopt, QUuid::createUuid(), {}, store.screensFolder());
    QStringList families;
    static const QRegularExpression quoted(u"\"(OrlunePixel[^\"]*)\""_s);
    for (const QRegularExpressionMatch &match : quoted.globalMatch(prompt)) {
        if (!families.contains(match.captured(1)))
            families << match.captured(1);
    }
    EXPECT_EQ(families, (QStringList{u"OrlunePixel"_s, u"OrlunePixel8"_s, u"OrlunePixelMono"_s}));
    const QString boldRecipe = between(prompt, u"chosen by style name:\n"_s, u"\n  Use that"_s);
    ASSERT_TRUE(boldRecipe.contains(u"QStringLiteral(\"OrlunePixel\")"_s)) << boldRecipe;

    // The view answers with the face each name and each bold recipe resolves to, inside the loaded library.
    QString probe = u"public:\n    MyScreenView()\n    {\n        QStringList faces;\n"_s;
    for (const QString &family : families) {
        probe += u"        faces << QFontInfo(QFont(QStringLiteral(\""_s + family + u"\"))).family();\n"_s;
        probe += u"        {\n"_s + QString(boldRecipe).replace(u"\"OrlunePixel\""_s, u'"' + family + u'"')
            + u"\n            const QFontInfo info(bold);\n"
              "            faces << info.family() + u'/' + info.styleName();\n        }\n"_s;
    }
    probe += u"        setProperty(\"faces\", faces);\n    }\n"_s;
    const CustomScreen screen = build(u"Fonts"_s, [&](QString &source) {
        source.replace(u"#include <QPainter>"_s, u"#include <QFontInfo>\n#include <QPainter>"_s);
        source.replace(u"public:\n"_s, probe);
    });
    ASSERT_TRUE(screen.swift);
    const auto view = show(screen);
    ASSERT_FALSE(view->failure()) << *view->failure();
    QStringList expected;
    for (const QString &family : families)
        expected << family << family + u"/Bold"_s;
    EXPECT_EQ(view->content()->property("faces").toStringList(), expected);
}

TEST_F(CompiledScreenTest, EachFailedStepGivesItsOwnCard)
{
    const CustomScreen good = build(u"Good"_s);
    const CustomScreen noFactory = build(u"No factory"_s, [](QString &source) {
        source.truncate(source.indexOf(u"extern \"C\" Q_DECL_EXPORT QObject"_s));
        source.replace(u"namespace {"_s, u"namespace [[maybe_unused]] {"_s);
    });
    const CustomScreen wrongKind = build(u"Wrong kind"_s, [](QString &source) {
        source.replace(u"return new MyScreenView;"_s, u"return new QObject;"_s);
    });
    CustomScreen garbage = good;
    garbage.id = QUuid::createUuid();
    garbage.title = u"Garbage"_s;
    writeFile(store.folderPath(garbage.id) + u"/Screen.dylib"_s, QByteArray(4096, 'x'));
    writeFile(store.filePath(garbage.id), garbage.encoded());
    clock.advance(1.5s);
    ASSERT_TRUE(store.screen(garbage.id));

    const struct {
        CustomScreen screen;
        QString className;
        QString sentence;
    } cases[] = {
        {garbage, {}, store.folderPath(garbage.id) + u"/Screen.dylib: invalid ELF header"_s},
        {good, u"OrluneScreen_other"_s, u"The controller class OrluneScreen_other was not found in Screen.dylib."_s},
        {noFactory, {}, noFactory.swift->className + u" does not expose makeViewController()."_s},
        {wrongKind, {}, u"makeViewController() did not return a QQuickItem."_s},
        // The class symbol is only looked up, so one that names a function of the C library runs nothing.
        {good, u"abort"_s, u"abort does not expose makeViewController()."_s},
    };
    for (const auto &[screen, className, sentence] : cases) {
        const auto view = show(screen, className);
        ASSERT_TRUE(view->failure()) << screen.title;
        EXPECT_EQ(*view->failure(), sentence);
        ASSERT_TRUE(view->content()) << "the card is made";
        EXPECT_EQ(view->content()->findChild<QObject *>(u"message"_s)->property("text").toString(), sentence);
        render(*view, screen.title.toLower().replace(u' ', u'-') + u'-' + className);
    }

    // The card follows the appearance, and the other screens work on.
    AppAppearance &appearance = TestAppearance::shared().appearance;
    for (const bool dark : {true, false}) {
        appearance.setChoice(dark ? AppearanceChoice::dark : AppearanceChoice::light);
        const auto card = show(garbage);
        const QImage image = render(*card, dark ? u"card-dark"_s : u"card-light"_s);
        EXPECT_EQ(image.pixelColor(2, 2), Theme::color(Theme::Token::window).resolve(dark));
    }
    EXPECT_FALSE(show(good)->failure());
}

// The add-screen card keeps its tile at the top and its text at the bottom, however short that text is.
TEST_F(CompiledScreenTest, TheAddScreenCardStandsAtLeastItsHeight)
{
    for (const bool dark : {false, true}) {
        TestAppearance::shared().appearance.setChoice(dark ? AppearanceChoice::dark : AppearanceChoice::light);
        QQmlComponent component(&engine, QUrl(u"qrc:/Orlune/Screens/AddScreenCard.qml"_s));
        std::unique_ptr<QQuickItem> card(
            qobject_cast<QQuickItem *>(component.createWithInitialProperties({{u"width"_s, 260}})));
        ASSERT_TRUE(card) << component.errorString();
        card->setHeight(card->implicitHeight());
        EXPECT_EQ(card->height(), 150);
        QQuickWindow window;
        window.resize(280, 170);
        card->setParentItem(window.contentItem());
        card->setPosition({10, 10});
        window.show();
        const QImage image = window.grabWindow();
        if (!test::picturesFolder().isEmpty())
            image.save(test::picturesFolder() + u"/add-screen-card-"_s + (dark ? u"dark"_s : u"light"_s) + u".png"_s);
        // The edge is dashed, three on and three off.
        const QColor edge = Theme::color(Theme::Token::strokeHover).resolve(dark);
        int onEdge = 0;
        for (int y = 40; y < 130; ++y)
            onEdge += image.pixelColor(QPoint(10, y) * image.devicePixelRatio()) == edge;
        EXPECT_GE(onEdge, 40) << "the edge";
        EXPECT_LE(onEdge, 50) << "the gaps";
        const auto *tile = card->findChild<QQuickItem *>(u"plusTile"_s);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->mapToItem(card.get(), QPointF()).y(), 14);
        if (!dark) {
            EXPECT_GT(darkPixels(image.copy(24, 120, 240, 50)), 20) << "the title and the line sit at the bottom";
        }
    }
    TestAppearance::shared().appearance.setChoice(AppearanceChoice::light);
}

TEST(ScreenLibraryLoader, AMissingLibraryIsTriedAgainNextTime)
{
    ScreenLibraryLoader loader;
    const QString path = supportPath(u"Screens/screens/none/Screen.dylib"_s);
    const auto missing = loader.load(path, u"OrluneScreen_1"_s);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().startsWith(path)) << missing.error();
    EXPECT_EQ(loader.openedCount(), 0);
}

} // namespace orlune::test
