#include "Orlune/App/AppState.h"
#include "Orlune/Components/Custom/ComponentPrompts.h"
#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Components/Engine/Probes/Volumes.h"
#include "Orlune/ComponentsUI/Detail/ComponentDetailModel.h"
#include "Orlune/Guide/Tour.h"
#include "Orlune/Kit/Quick/SpringMotion.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Orlune/Power/Lid/CloseSoundPlayer.h"
#include "Orlune/Screens/CustomScreen.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Screens/ScreenLibraryLoader.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsQml.h"
#include "Orlune/Settings/Shell/SettingsViews.h"
#include "Shared/Foundation/Bundle.h"
#include "Tests/Orlune/Components/Engine/EngineFixture.h"
#include "Tests/Orlune/Kit/Views/TestAppearance.h"
#include "Tests/Support/Sandbox.h"
#include "Tests/Support/Testing.h"
#include "Tests/Support/Views/VisibleItems.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

/// What the desktop was asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

/// The settings view of the panel, on the real engine of a simulated Mac, driven by pointer and keys.
class SettingsInteraction : public test::EngineTest {
protected:
    SettingsInteraction()
    {
        PixelType::registerBundledFonts();
        views.registerQmlTypes();
        model.setPanelPresented(true);
        view.resize(1040, 760);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(settingsViewUrl());
        EXPECT_EQ(view.status(), QQuickView::Ready);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    /// A screen with a status block, written where the screen store finds it.
    static CustomScreen addScreen(const QString &title)
    {
        CustomScreen screen = CustomScreen::blank();
        screen.title = title;
        screen.sections[0].blocks.append(CustomScreenBlock::statusBlock());
        test::writeFile(QDir::homePath() + u"/support/Screens/screens/"_s + lowerUuidText(screen.id)
                            + u"/screen.json"_s,
                        screen.encoded());
        return screen;
    }

    /// The first visible item of that name, in the tree of items as drawn.
    QQuickItem *find(const QString &name, QQuickItem *from = nullptr) const
    {
        return test::visibleItem(from ? from : view.contentItem(), name); // with the pop-ups over the view
    }
    void click(const QString &name, QPointF at = {-1, -1}) { click(find(name), name, at); }
    void click(QQuickItem *item, const QString &name, QPointF at = {-1, -1})
    {
        ASSERT_TRUE(item) << name.toStdString();
        const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
        QCoreApplication::processEvents();
    }
    /// The first visible item that has a property of that value.
    QQuickItem *withProperty(const char *name, const QVariant &value, QQuickItem *from = nullptr) const
    {
        return test::visibleItemWith(from ? from : view.contentItem(), name, value);
    }
    QQuickItem *withText(const QString &text, QQuickItem *from = nullptr) const
    {
        return withProperty("text", text, from);
    }
    /// Waits for the item to be shown, as lists that the machine gives come in the background.
    QQuickItem *shown(const QString &name, QQuickItem *from = nullptr)
    {
        QQuickItem *found = nullptr;
        (void)test::eventually([&] { return (found = find(name, from)) != nullptr; }, 10s);
        return found;
    }
    void openPage(const QString &componentID)
    {
        model.setSelectedComponent(componentID);
        model.setDetailComponent(componentID);
        QCoreApplication::processEvents();
    }
    /// Scrolls the catalogue, or another list, until the item lies inside it.
    void scrollTo(QQuickItem *item, const QString &scroller = u"catalogueList"_s)
    {
        QQuickItem *list = find(scroller);
        ASSERT_TRUE(list && item);
        const double top = item->mapToItem(list, QPointF(0, 0)).y();
        list->setProperty("contentY", list->property("contentY").toDouble() + top - 40);
        QCoreApplication::processEvents();
    }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(&view, c.toLatin1());
    }
    /// The button and a few pixels around it, as drawn now.
    QImage around(QQuickItem *button)
    {
        const QRectF frame = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        return view.grabWindow().copy(frame.toAlignedRect().adjusted(-4, -4, 4, 4));
    }
    /// The most that a pixel changed between two pictures of the same place, summed over red, green and blue: a
    /// focus that can be seen changes some pixel by far more than a hue's shade.
    static int largestChange(const QImage &before, const QImage &after)
    {
        int largest = 0;
        for (int y = 0; y < std::min(before.height(), after.height()); ++y) {
            for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
                const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
                largest = std::max(largest,
                                   std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                                       + std::abs(a.blue() - b.blue()));
            }
        }
        return largest;
    }
    void key(Qt::Key key)
    {
        QTest::keyClick(&view, key);
        QCoreApplication::processEvents();
    }
    /// With ORLUNE_RENDER_DIR set, keeps what the view shows now, to be looked at.
    void keepPicture(const QString &name)
    {
        if (!test::picturesFolder().isEmpty())
            view.grabWindow().save(test::picturesFolder() + u'/' + name + u".png"_s);
    }

    SettingsModel model;
    ComponentStore store{QDir::homePath() + u"/support"_s, defaults, clock};
    AppState appState{defaults, machine->loginItem(), power};
    CloseSoundPlayer closeSound{machine->soundOutput(), clock, defaults, Bundle::current().resources()};
    CustomScreenStore screens{QDir::homePath() + u"/support"_s, clock};
    ScreenLibraryLoader libraries;
    Tour tour{defaults, model};
    probes::Volumes volumes{machine->externalVolumes(), defaults, clock};
    SettingsViews views{{clock, defaults, *engine, permissions, model, test::TestAppearance::shared().appearance,
                         closeSound, store, appState, screens, libraries, tour, volumes, *machine}};
    QQuickView view;
};

} // namespace

TEST_F(SettingsInteraction, SwitchOpenAndGoBackThroughTheCatalogue)
{
    // The card's switch switches and does not open the card.
    QQuickItem *card = find(u"card-agentLight"_s);
    ASSERT_TRUE(card);
    QQuickItem *cardSwitch = find(u"cardSwitch"_s, card);
    ASSERT_TRUE(cardSwitch);
    QTest::mouseClick(&view, Qt::LeftButton, {},
                      cardSwitch->mapToScene({cardSwitch->width() / 2, cardSwitch->height() / 2}).toPoint());
    EXPECT_TRUE(engine->isEnabled(u"agentLight"_s));
    EXPECT_TRUE(defaults.strings(u"enabledComponentIDs"_s).value_or(QStringList()).contains(u"agentLight"_s));
    EXPECT_FALSE(model.detailComponent());

    // Anywhere else on the card opens its page; Escape goes back and leaves nothing selected.
    click(u"card-agentNotifications"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentNotifications"_s);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !model.detailComponent(); }));
    EXPECT_FALSE(model.selectedComponent());

    // A back request from the panel closes a page opened from outside just the same.
    model.setSelectedComponent(u"fanBoost"_s);
    model.setDetailComponent(u"fanBoost"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(find(u"detailHeader"_s));
    model.requestDetailBack();
    EXPECT_TRUE(test::eventually([&] { return !model.detailComponent(); }));
    EXPECT_FALSE(model.selectedComponent());
}

TEST_F(SettingsInteraction, SearchAndFilterFromTheKeyboardAndTheChips)
{
    click(u"searchInput"_s);
    for (const char key : {'l', 'i', 'g', 'h', 't'})
        QTest::keyClick(&view, key);
    EXPECT_EQ(model.query(), u"light"_s);
    EXPECT_TRUE(find(u"card-agentLight"_s));
    EXPECT_FALSE(find(u"card-sleepTimer"_s));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(model.query().isEmpty());

    click(u"chipOn"_s);
    EXPECT_TRUE(model.showOnOnly());
    click(u"chipAll"_s);
    EXPECT_FALSE(model.showOnOnly());
}

TEST_F(SettingsInteraction, TheSwitcherShowsOnePaneAtATime)
{
    click(u"tab-general"_s);
    EXPECT_EQ(model.tab(), u"general"_s);
    EXPECT_TRUE(find(u"copyDiagnostics"_s));
    EXPECT_FALSE(find(u"searchInput"_s));
    click(u"tab-about"_s);
    EXPECT_EQ(model.tab(), u"about"_s);
    EXPECT_FALSE(find(u"copyDiagnostics"_s));
    EXPECT_EQ(find(u"caption"_s)->property("text"), Bundle::version());

    // A custom screen's tab sits between the catalogue and General.
    const CustomScreen screen = addScreen(u"<i>Builds</i>"_s);
    screens.start();
    ASSERT_EQ(screens.screens().size(), 1);
    EXPECT_FALSE(find(u"tabStrip"_s)->property("interactive").toBool());
    const QString tab = u"tab-"_s + CustomScreenRoute::tab(screen.id);
    ASSERT_TRUE(shown(tab));
    const auto left = [&](const QString &name) { return find(name)->mapToScene({0, 0}).x(); };
    EXPECT_TRUE(test::eventually(
        [&] { return left(u"tab-components"_s) < left(tab) && left(tab) < left(u"tab-general"_s); }, 5s));
    // Its title is the screen's own text, shown as written.
    const QQuickItem *title = find(u"tabTitle"_s, find(tab));
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->implicitWidth(),
                QFontMetricsF(title->property("font").value<QFont>()).horizontalAdvance(u"<i>Builds</i>"_s), 1);
    // Six tabs and more scroll sideways.
    addScreen(u"Deploys"_s);
    addScreen(u"Queues"_s);
    clock.advance(2s);
    EXPECT_TRUE(test::eventually([&] { return find(u"tabStrip"_s)->property("interactive").toBool(); }, 5s));
}

TEST_F(SettingsInteraction, TheShownPaneSlidesIntoPlaceOnlyOnceThePanelHasSettled)
{
    const auto left = [&] { return find(u"copyDiagnostics"_s)->mapToScene({0, 0}).x(); };
    click(u"tab-general"_s); // while the panel is still moving, at once
    const double resting = left();
    click(u"tab-about"_s);
    model.setPanelSettled(true);
    click(u"tab-general"_s);
    EXPECT_GT(left(), resting + 5);
    EXPECT_TRUE(test::eventually([&] { return std::abs(left() - resting) < 0.01; }));
}

TEST_F(SettingsInteraction, APaneIsMadeWhenItsTabIsFirstShownAndThenKeepsItsPlace)
{
    // Shown or hidden, made at all.
    const auto made = [&](const QString &name) { return view.rootObject()->findChild<QQuickItem *>(name); };
    ASSERT_TRUE(made(u"catalogueList"_s));
    EXPECT_FALSE(made(u"generalScroll"_s)) << "General";
    EXPECT_FALSE(made(u"caption"_s)) << "About";
    EXPECT_FALSE(made(u"deleteScreen"_s)) << "a custom screen";

    // The tour finds its controls on a pane that it is the first to show.
    GuideCoordinator &guide = tour.coordinator;
    guide.showOnboarding(true);
    guide.go(HighlightTourStep::general);
    EXPECT_TRUE(test::eventually([&] { return tour.targets.frame(u"general"_s, view.rootObject()).has_value(); }));
    guide.dismiss();
    ASSERT_EQ(model.tab(), u"components"_s);

    // Once made, a pane keeps its place while others are shown.
    click(u"tab-general"_s);
    const QPointer<QQuickItem> scroll = find(u"generalScroll"_s);
    ASSERT_TRUE(scroll);
    scroll->setProperty("contentY", 300);
    click(u"tab-about"_s);
    EXPECT_TRUE(find(u"caption"_s));
    EXPECT_FALSE(find(u"generalScroll"_s));
    click(u"tab-general"_s);
    EXPECT_EQ(find(u"generalScroll"_s), scroll.data());
    EXPECT_EQ(scroll->property("contentY").toDouble(), 300);
}

TEST_F(SettingsInteraction, AFolderThatDidNotLoadHasItsOwnCard)
{
    const QString folder = QDir(store.componentsDirectory()).filePath(u"broken-one"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile manifest(folder + u"/component.json"_s);
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write("{not json");
    manifest.close();
    store.reload();
    model.setQuery(u"broken"_s);
    QCoreApplication::processEvents();
    QQuickItem *card = find(u"invalid-broken-one"_s);
    ASSERT_TRUE(card);
    QQuickItem *message = find(u"invalidMessage"_s, card);
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->property("text").toString().isEmpty());
    EXPECT_FALSE(find(u"card-agentLight"_s));

    model.setShowOnOnly(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(find(u"invalid-broken-one"_s)); // nothing invalid is ever on
}

namespace {

/// The settings with the custom screens loaded, as the application starts them, and the sheets' own controls,
/// which may lie in the window's layer of pop-ups.
class ScreenSheetInteraction : public SettingsInteraction {
protected:
    ScreenSheetInteraction() { screens.start(); }

    QQuickItem *findAnywhere(const QString &name) const { return find(name, view.contentItem()); }
    void type(const QString &text)
    {
        for (const QChar character : text)
            QTest::keyClick(&view, character.toLatin1());
    }
    void press(const QString &name)
    {
        QQuickItem *item = findAnywhere(name);
        ASSERT_TRUE(item) << name.toStdString();
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        QCoreApplication::processEvents();
    }
    /// Opens a menu of the editor and chooses the entry with that label.
    void choose(const QString &menu, const QString &label)
    {
        press(menu);
        if (QQuickItem *item = choice(label, view.contentItem())) {
            QTest::mouseClick(&view, Qt::LeftButton, {},
                              item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
            QCoreApplication::processEvents();
            return;
        }
        ADD_FAILURE() << "no choice " << label.toStdString() << " in " << menu.toStdString();
    }
    QQuickItem *choice(const QString &label, QQuickItem *from) const
    {
        for (QQuickItem *child : from->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->objectName() == u"menuChoice"_s && child->property("label").toString() == label)
                return child;
            if (QQuickItem *found = choice(label, child))
                return found;
        }
        return nullptr;
    }
    QJsonObject savedJson(const QUuid &id) const
    {
        QFile file(screens.filePath(id));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

} // namespace

TEST_F(ScreenSheetInteraction, TheEditorBuildsAScreenFromKeysAndClicksAndSavesIt)
{
    model.beginScreenEditor(std::nullopt);
    QCoreApplication::processEvents();
    ASSERT_TRUE(findAnywhere(u"screenName"_s));
    EXPECT_EQ(findAnywhere(u"editorTitle"_s)->property("text"), u"Create a screen"_s);
    EXPECT_FALSE(findAnywhere(u"editorDelete"_s)) << "nothing to delete before it is saved";
    // The name field has the keyboard when the sheet appears.
    type(u"Desk"_s);
    QTest::keyClick(&view, Qt::Key_Tab);
    type(u"Before I go"_s);
    EXPECT_FALSE(findAnywhere(u"saveScreen"_s)->isEnabled()) << "a name alone is no content";

    choose(u"addBlock"_s, u"Components"_s);
    choose(u"addComponent"_s, u"Agent Light"_s);
    choose(u"addComponent"_s, u"Agent Light"_s);
    choose(u"addBlock"_s, u"Status"_s);
    press(u"addBlock"_s);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(model.showScreenEditor()) << "Escape in an open menu closes the menu alone";
    press(u"icon-moon.stars"_s);
    ASSERT_TRUE(findAnywhere(u"saveScreen"_s)->isEnabled());
    press(u"saveScreen"_s);

    ASSERT_EQ(screens.screens().size(), 1);
    const CustomScreen saved = screens.screens().front();
    EXPECT_EQ(model.tab(), CustomScreenRoute::tab(saved.id)) << "the new tab is shown";
    EXPECT_FALSE(model.showScreenEditor());
    const QJsonObject json = savedJson(saved.id);
    EXPECT_EQ(json[u"title"_s], u"Desk"_s);
    EXPECT_EQ(json[u"subtitle"_s], u"Before I go"_s) << "Tab goes on to the next field";
    EXPECT_EQ(json[u"icon"_s], u"moon.stars"_s);
    EXPECT_EQ(json[u"id"_s], lowerUuidText(saved.id).toUpper()) << "upper case in the file";
    EXPECT_FALSE(json.contains(u"swift"_s));
    const QJsonArray blocks = json[u"sections"_s][0][u"blocks"_s].toArray();
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0][u"componentIDs"_s].toArray(), QJsonArray{u"agentLight"_s}) << "chosen twice, listed once";
    EXPECT_EQ(blocks[1][u"kind"_s], u"status"_s);
}

TEST_F(ScreenSheetInteraction, CancelKeepsTheFileReturnSavesAndDeleteRemoves)
{
    CustomScreen screen = CustomScreen::blank();
    screen.title = u"Desk"_s;
    screen.sections[0].blocks.append(CustomScreenBlock::statusBlock());
    ASSERT_TRUE(screens.save(screen));
    const QJsonObject before = savedJson(screen.id);

    model.beginScreenEditor(screen.id);
    QCoreApplication::processEvents();
    EXPECT_EQ(findAnywhere(u"editorTitle"_s)->property("text"), u"Edit screen"_s);
    type(u" and shelf"_s);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(model.showScreenEditor());
    EXPECT_EQ(savedJson(screen.id), before) << "nothing is written without saving";

    model.beginScreenEditor(screen.id);
    QCoreApplication::processEvents();
    choose(u"addBlock"_s, u"Text note"_s);
    press(u"noteField"_s);
    type(u"  Pack the charger  "_s);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_FALSE(model.showScreenEditor()) << "Return saves";
    const QJsonArray blocks = savedJson(screen.id)[u"sections"_s][0][u"blocks"_s].toArray();
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[1][u"note"_s], u"Pack the charger"_s) << "trimmed by the store";

    model.beginScreenEditor(screen.id);
    QCoreApplication::processEvents();
    press(u"editorDelete"_s);
    press(u"cancelDelete"_s);
    EXPECT_EQ(screens.screens().size(), 1);
    press(u"editorDelete"_s);
    press(u"confirmDelete"_s);
    EXPECT_TRUE(screens.screens().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(screens.filePath(screen.id)));
    EXPECT_EQ(model.tab(), u"components"_s) << "the deleted screen's tab was shown";
    EXPECT_FALSE(model.showScreenEditor());
}

TEST_F(ScreenSheetInteraction, TheAddScreenCardOpensThePromptForANewScreenWhileAnotherCanBeMade)
{
    const auto pressCard = [this] {
        // The card sits at the end of the catalogue.
        QQuickItem *list = find(u"catalogueList"_s);
        ASSERT_TRUE(list);
        list->setProperty("contentY", list->property("contentHeight").toReal() - list->height());
        QCoreApplication::processEvents();
        press(u"addScreenCard"_s);
    };
    pressCard();
    const QQuickItem *makeYourOwn = find(u"makeYourOwnCard"_s);
    ASSERT_TRUE(makeYourOwn);
    EXPECT_EQ(find(u"addScreenCard"_s)->y(), makeYourOwn->y()) << "directly after the make-your-own card";
    EXPECT_GT(find(u"addScreenCard"_s)->x(), makeYourOwn->x());
    EXPECT_EQ(makeYourOwn->x(), 0) << "the grid gives no place to what makes no card";
    EXPECT_TRUE(model.showScreenPrompt());
    EXPECT_FALSE(model.screenPromptID());
    model.closeScreenPrompt();

    for (int number = 1; number <= 8; ++number) {
        CustomScreen screen = CustomScreen::blank();
        screen.title = u"Screen "_s + QString::number(number);
        screen.sections[0].blocks.append(CustomScreenBlock::statusBlock());
        ASSERT_TRUE(screens.save(screen));
    }
    QCoreApplication::processEvents();
    pressCard();
    EXPECT_FALSE(model.showScreenPrompt()) << "eight screens are the most";

    model.setQuery(u"light"_s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(find(u"addScreenCard"_s)) << "only while nothing is searched";
}

TEST_F(ScreenSheetInteraction, EachSheetsBodyScrollsOnceItIsTallerThanTheRoomForIt)
{
    CustomScreen tall = CustomScreen::blank();
    tall.title = u"Tall"_s;
    tall.sections[0].blocks = QList<CustomScreenBlock>(3, CustomScreenBlock::statusBlock());
    ASSERT_TRUE(screens.save(tall));
    const struct {
        std::function<void()> open;
        const char16_t *body;
    } sheets[] = {
        {[this] { model.beginScreenPrompt(std::nullopt); }, u"promptBody"},
        {[this, id = tall.id] { model.beginScreenEditor(id); }, u"editorBody"},
    };
    for (const auto &[open, name] : sheets) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        view.resize(1040, 760);
        open();
        QCoreApplication::processEvents();
        QQuickItem *body = findAnywhere(QString::fromUtf16(name));
        ASSERT_TRUE(body);
        const qreal content = body->property("contentHeight").toReal();
        EXPECT_EQ(body->height(), content) << "as tall as its content while there is room";

        view.resize(1040, 460);
        QCoreApplication::processEvents();
        EXPECT_EQ(body->height(), 460 - 152) << "no taller than the room for it";
        EXPECT_GT(content, body->height());
        body->setProperty("contentY", content - body->height());
        EXPECT_EQ(body->property("contentY").toReal(), content - body->height()) << "and it scrolls to its end";
        model.closeScreenPrompt();
        model.closeScreenEditor();
    }
}

TEST_F(SettingsInteraction, TheTourStartsFromGettingStartedPointsAtRealControlsAndComesBackToItsRow)
{
    GuideCoordinator &guide = tour.coordinator;
    click(u"tab-general"_s);
    ASSERT_TRUE(find(u"tourButton"_s));
    EXPECT_EQ(find(u"tourButton"_s)->property("text"), u"Start tour"_s);
    EXPECT_FALSE(find(u"startTourOver"_s));
    click(u"tourButton"_s);
    ASSERT_TRUE(guide.isPresented());
    EXPECT_EQ(model.tab(), u"components"_s);

    // Each settings step's control is registered where the overlay can find it.
    QQuickItem *root = view.rootObject();
    for (const HighlightTourStep step :
         {HighlightTourStep::welcome, HighlightTourStep::componentCard, HighlightTourStep::componentDetail,
          HighlightTourStep::inlineOption, HighlightTourStep::optionEditor, HighlightTourStep::addComponent,
          HighlightTourStep::addScreen, HighlightTourStep::general}) {
        guide.go(step.index());
        QCoreApplication::processEvents();
        const QString target = *guide.currentTourStep().target();
        EXPECT_TRUE(test::eventually([&] { return tour.targets.frame(target, root).has_value(); })) << target;
    }

    // The example's page holds a practice value that reaches no stored option.
    guide.go(HighlightTourStep::inlineOption);
    QCoreApplication::processEvents();
    QQuickItem *chip = find(u"practiceChip"_s);
    ASSERT_TRUE(chip);
    EXPECT_TRUE(find(u"practiceNote"_s));
    EXPECT_FALSE(find(u"restoreDefaults"_s));
    QMetaObject::invokeMethod(chip, "edited", Q_ARG(QVariant, 90));
    EXPECT_EQ(guide.demoMinutes(), 90);
    EXPECT_EQ(chip->property("value"), 90);
    EXPECT_FALSE(defaults.contains(u"agentLight.minutes"_s));
    // Nothing switches while the tour explains.
    model.setOn(u"agentLight"_s, true);
    EXPECT_FALSE(engine->isEnabled(u"agentLight"_s));

    // Left on a step of another pane, the tour puts General back and the keyboard on its button.
    guide.go(HighlightTourStep::componentCard);
    guide.dismiss();
    EXPECT_EQ(model.tab(), u"general"_s);
    EXPECT_TRUE(test::eventually([&] { return find(u"tourButton"_s) && find(u"tourButton"_s)->hasActiveFocus(); }));
    EXPECT_EQ(find(u"tourButton"_s)->property("text"), u"Resume"_s);
    ASSERT_TRUE(find(u"startTourOver"_s));
    click(u"startTourOver"_s);
    EXPECT_EQ(guide.currentTourStep(), HighlightTourStep::welcome);
}

TEST_F(SettingsInteraction, DrivesAreListedAsTheEngineKnowsThemAndStoredInOrder)
{
    mac.change(R"({"volumes": [
        {"device": "/dev/sdb1", "name": "Backup", "uuid": "F1A2", "mounted": true, "internal": false, "local": true},
        {"device": "/dev/sdc1", "name": "Stick", "mounted": true, "internal": false, "local": true},
        {"device": "/dev/sda2", "name": "Inside", "uuid": "0000", "mounted": true, "internal": true, "local": true}]})");
    openPage(u"armWhenDriveConnects"_s);
    EXPECT_FALSE(find(u"drive-Inside"_s));
    ASSERT_TRUE(shown(u"drive-Stick"_s));
    // On each row's switch, at its right end.
    const auto switchOf = [&](const QString &row) { return QPointF(find(row)->width() - 30, find(row)->height() / 2); };
    click(u"drive-Stick"_s, switchOf(u"drive-Stick"_s));
    click(u"drive-Backup"_s, switchOf(u"drive-Backup"_s));
    keepPicture(u"options-drives"_s);
    // A drive without a UUID goes by its mount point; the list is in ascending order whatever the clicks' order.
    EXPECT_EQ(defaults.strings(u"armWhenDriveConnects.volumeIDs"_s), QStringList({u"/Volumes/Stick"_s, u"F1A2"_s}));

    // A drive that is gone keeps its place in the list; the page says that there is nothing to choose.
    mac.change(R"({"volumes": []})");
    click(u"refreshDrives"_s);
    EXPECT_FALSE(find(u"drive-Stick"_s));
    EXPECT_EQ(defaults.strings(u"armWhenDriveConnects.volumeIDs"_s)->size(), 2);

    // The engine holds the Mac awake for a chosen drive.
    probes.volumes = {u"F1A2"_s};
    enable({u"armWhenDriveConnects"_s});
    pass(3s);
    EXPECT_TRUE(power.isAutomaticOwner(u"armWhenDriveConnects"_s));
}

TEST_F(SettingsInteraction, TheWiFiNameIsPickedFromTheSavedNetworksTakenFromTheCurrentOneOrTyped)
{
    const QString longName = u"The network on the third floor"_s;
    mac.change(u"savedWiFiNetworks"_s, QJsonArray{u"Home"_s, longName});
    mac.change(u"wifiSsid"_s, u"Café"_s);
    openPage(u"armOnWiFi"_s);
    QQuickItem *known = shown(u"knownNetworks"_s);
    ASSERT_TRUE(known);
    const QVariantList options = known->property("options").toList();
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[1].toMap()[u"label"_s], u"The network on… floor"_s);
    EXPECT_EQ(options[1].toMap()[u"value"_s], longName);

    click(u"useCurrentNetwork"_s);
    EXPECT_EQ(defaults.string(u"armOnWiFi.ssid"_s), u"Café"_s);

    // Typing stores every keystroke, and the field keeps the keyboard while the page reads the defaults again.
    click(u"ssidField"_s);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    type(u"Home"_s);
    EXPECT_EQ(defaults.string(u"armOnWiFi.ssid"_s), u"Home"_s);
    keepPicture(u"options-wifi"_s);

    probes.ssid = u"Home"_s;
    enable({u"armOnWiFi"_s});
    pass(3s);
    EXPECT_TRUE(power.isAutomaticOwner(u"armOnWiFi"_s));
}

TEST_F(SettingsInteraction, AnAppIsChosenFromTheInstalledOnesAndNamed)
{
    mac.change(R"({"bundles": {"/Applications/Zed.app": "dev.zed.Zed", "/Applications/Arc.app": "company.arc"}})");
    openPage(u"armWhileAppRuns"_s);
    EXPECT_EQ(find(u"appName"_s)->property("text"), u"No app chosen"_s);
    click(u"chooseApp"_s);
    QQuickItem *zed = shown(u"app-dev.zed.Zed"_s);
    ASSERT_TRUE(zed);
    keepPicture(u"options-app-chooser"_s);
    click(zed, u"zed"_s);
    EXPECT_EQ(defaults.string(u"armWhileAppRuns.bundleID"_s), u"dev.zed.Zed"_s);
    EXPECT_EQ(find(u"appName"_s)->property("text"), u"Zed"_s);
    EXPECT_FALSE(find(u"appChooser"_s));

    // Closing the chooser without a choice keeps the one stored; an app that is gone shows by its id.
    click(u"chooseApp"_s);
    ASSERT_TRUE(shown(u"app-company.arc"_s));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(defaults.string(u"armWhileAppRuns.bundleID"_s), u"dev.zed.Zed"_s);
    EXPECT_EQ(model.detailComponent(), u"armWhileAppRuns"_s); // the Escape closed only the chooser
    mac.change(R"({"bundles": {}})");
    click(u"chooseApp"_s);
    EXPECT_TRUE(test::eventually([&] { return find(u"appName"_s)->property("text") == u"dev.zed.Zed"_s; }, 10s));
}

TEST_F(SettingsInteraction, ShortcutsArePickedFromTheListOrTypedWhenThereIsNone)
{
    mac.change(u"shortcuts"_s, QJsonArray{u"Lights off"_s, u"Lights on"_s});
    defaults.set(u"lidShortcuts.open"_s, u"Not one of them"_s);
    openPage(u"lidShortcuts"_s);
    QQuickItem *onClose = shown(u"shortcutMenu-lidShortcuts.close"_s);
    ASSERT_TRUE(onClose);
    const QVariantList options = onClose->property("options").toList();
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0].toMap()[u"label"_s], u"—"_s);
    EXPECT_EQ(options[0].toMap()[u"value"_s], QString());
    // A stored name that is not in the list stays as it is.
    EXPECT_EQ(defaults.string(u"lidShortcuts.open"_s), u"Not one of them"_s);
    keepPicture(u"options-shortcuts"_s);
    QMetaObject::invokeMethod(onClose, "selected", Q_ARG(QVariant, u"Lights off"_s));
    EXPECT_EQ(defaults.string(u"lidShortcuts.close"_s), u"Lights off"_s);

    // When they cannot be listed, the names are typed.
    mac.setFault(u"shortcuts.list"_s, u"fail"_s);
    model.requestDetailBack();
    ASSERT_TRUE(test::eventually([&] { return !model.detailComponent(); }));
    openPage(u"lidShortcuts"_s);
    QQuickItem *field = shown(u"lidShortcuts.close"_s);
    ASSERT_TRUE(field);
    click(field, u"field"_s);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    type(u"Dim"_s);
    EXPECT_EQ(defaults.string(u"lidShortcuts.close"_s), u"Dim"_s);

    enable({u"lidShortcuts"_s});
    closeLid();
    EXPECT_TRUE(test::eventually([&] { return probes.shortcuts.contains(u"Dim"_s); }, 5s));
}

TEST_F(SettingsInteraction, RestoreDefaultsShowsTheStoredDaysAgainAndTheNextClickStartsFromThem)
{
    openPage(u"armOnSchedule"_s);
    click(u"weekday-1"_s);
    EXPECT_EQ(defaults.value(u"armOnSchedule.weekdays"_s), QJsonArray({2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(find(u"weekday-1"_s)->property("checked").toBool());
    click(u"restoreDefaults"_s);
    EXPECT_TRUE(find(u"weekday-1"_s)->property("checked").toBool());
    EXPECT_FALSE(find(u"restoreDefaults"_s));
    click(u"weekday-2"_s);
    EXPECT_EQ(defaults.value(u"armOnSchedule.weekdays"_s), QJsonArray({1, 3, 4, 5, 6, 7}));
}

TEST_F(SettingsInteraction, MakeYourOwnHandsOutThePromptAndGivesTheKeyboardBack)
{
    QQuickItem *card = find(u"makeYourOwnCard"_s);
    ASSERT_TRUE(card);
    ASSERT_TRUE(find(u"addScreenCard"_s));
    scrollTo(card);
    keepPicture(u"catalogue-custom"_s);
    click(card, u"card"_s);
    EXPECT_TRUE(model.showMakeYourOwn());
    QQuickItem *copy = shown(u"copyNewComponentPrompt"_s);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->hasActiveFocus());
    keepPicture(u"make-your-own"_s);

    // Return copies; the label says so for two seconds after the last copy.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ComponentPrompts::newComponent());
    EXPECT_EQ(copy->property("text"), u"Copied"_s);
    clock.advance(1.5s);
    click(copy, u"copy"_s);
    clock.advance(1.5s);
    EXPECT_EQ(copy->property("text"), u"Copied"_s);
    clock.advance(0.5s);
    EXPECT_EQ(copy->property("text"), u"Copy prompt"_s);

    // Escape closes the sheet and puts the keyboard back on the card.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(model.showMakeYourOwn());
    EXPECT_TRUE(test::eventually([&] { return card->hasActiveFocus(); }, 5s));

    // The backdrop closes it too, and a copy that was showing is gone when it opens again.
    click(card, u"card"_s);
    click(u"copyNewComponentPrompt"_s);
    click(u"scrim"_s, {5, 5});
    EXPECT_FALSE(model.showMakeYourOwn());
    click(card, u"card"_s);
    EXPECT_EQ(shown(u"copyNewComponentPrompt"_s)->property("text"), u"Copy prompt"_s);
    click(u"makeYourOwnDone"_s);
    EXPECT_FALSE(model.showMakeYourOwn());

    // Only the whole catalogue offers it.
    model.setShowOnOnly(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(find(u"makeYourOwnCard"_s));
}

TEST_F(SettingsInteraction, AskedForBeforeTheCatalogueIsShownTheSheetOpensWithIt)
{
    model.setTab(u"general"_s);
    model.setShowMakeYourOwnAtLaunch(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.showMakeYourOwn());
    model.setTab(u"components"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.showMakeYourOwn());
    EXPECT_FALSE(model.showMakeYourOwnAtLaunch());
}

TEST_F(SettingsInteraction, TheCardsOfCustomComponentsAndBrokenFoldersActFromTheirMenus)
{
    const QString components = store.componentsDirectory();
    test::writeFile(
        components + u"/night/component.json"_s,
        R"({"format": 1, "id": "night", "name": "Night Watch", "tagline": "Keeps the Mac up at <b>night</b>",
                        "description": "Holds the Mac awake on the charger.", "rules": [{"keepAwakeWhile": "onCharger"}]})");
    test::writeFile(components + u"/broken-one/component.json"_s, "{not json");
    store.reload();
    QCoreApplication::processEvents();
    QQuickItem *custom = find(u"custom-night"_s);
    QQuickItem *invalid = find(u"invalid-broken-one"_s);
    ASSERT_TRUE(custom && invalid);
    scrollTo(custom); // the cards are made again at each change of the store, so they are looked up each time
    keepPicture(u"catalogue-custom"_s);
    // What a component's folder says is shown as written, never as markup.
    QQuickItem *tagline = find(u"customTagline"_s, custom);
    ASSERT_TRUE(tagline);
    const QString written = u"Keeps the Mac up at <b>night</b>"_s;
    EXPECT_NEAR(tagline->implicitWidth(),
                QFontMetricsF(tagline->property("font").value<QFont>()).horizontalAdvance(written), 1);

    // The switch switches through the store; a click elsewhere on the card does nothing.
    click(u"customSwitch"_s);
    EXPECT_TRUE(store.isEnabled(u"night"_s));
    click(u"custom-night"_s, {40, 120});
    EXPECT_FALSE(find(u"customActions"_s));
    EXPECT_FALSE(model.detailComponent());

    const auto menuOf = [&](QQuickItem *card, const QString &menu) {
        QTest::mouseClick(&view, Qt::RightButton, {}, card->mapToScene({60, 100}).toPoint());
        return shown(menu);
    };
    ASSERT_TRUE(menuOf(find(u"custom-night"_s), u"customActions"_s));
    keepPicture(u"custom-menu"_s);
    click(u"menuAction-Edit with Your Agent"_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ComponentPrompts::edit(u"night"_s));
    EXPECT_FALSE(find(u"customActions"_s));

    // Escape closes a menu without acting; Remove removes at once.
    ASSERT_TRUE(menuOf(find(u"invalid-broken-one"_s), u"invalidActions"_s));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(find(u"invalidActions"_s));
    ASSERT_TRUE(menuOf(find(u"invalid-broken-one"_s), u"invalidActions"_s));
    click(u"menuAction-Copy Fix Prompt"_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ComponentPrompts::fix(u"broken-one"_s));
    ASSERT_TRUE(menuOf(find(u"invalid-broken-one"_s), u"invalidActions"_s));
    click(u"menuAction-Remove"_s);
    EXPECT_FALSE(QDir(components + u"/broken-one"_s).exists());
    EXPECT_TRUE(test::eventually([&] { return !find(u"invalid-broken-one"_s); }, 5s));

    ASSERT_TRUE(menuOf(find(u"custom-night"_s), u"customActions"_s));
    click(u"menuAction-Remove"_s);
    EXPECT_FALSE(QDir(components + u"/night"_s).exists());
    EXPECT_FALSE(store.isEnabled(u"night"_s));
}

TEST_F(SettingsInteraction, EveryControlOfGeneralActs)
{
    click(u"tab-general"_s);
    AppAppearance &appearance = test::TestAppearance::shared().appearance;
    const AppearanceChoice before = appearance.choice();
    QQuickItem *menu = find(u"appearanceMenu"_s);
    ASSERT_TRUE(menu);
    click(menu, u"menu"_s, {menu->width() - 20, menu->height() / 2});
    click(withText(u"Dark"_s), u"Dark"_s);
    EXPECT_EQ(appearance.choice(), AppearanceChoice::dark);
    appearance.setChoice(before);

    const auto switchOf = [&](const QString &row) {
        QQuickItem *item = find(row);
        scrollTo(item, u"generalScroll"_s);
        click(item, row, {item->width() - 30, item->height() / 2});
    };
    switchOf(u"openAtLogin"_s);
    EXPECT_TRUE(appState.launchAtLogin());
    EXPECT_FALSE(mac.effects(u"loginItem.register"_s).isEmpty());
    switchOf(u"installUpdates"_s);
    EXPECT_FALSE(find(u"installUpdates"_s)->property("isOn").toBool());
    const bool guarded = appState.lowBatteryGuard();
    switchOf(u"lowBatteryGuard"_s);
    EXPECT_NE(appState.lowBatteryGuard(), guarded);

    QQuickItem *copy = find(u"copyDiagnostics"_s);
    scrollTo(copy, u"generalScroll"_s);
    click(copy, u"copy"_s);
    EXPECT_EQ(copy->property("text"), u"Copied"_s);
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());

    // Deleting asks first, over the whole window; Cancel leaves everything as it was.
    QQuickItem *remove = find(u"deleteOrlune"_s);
    scrollTo(remove, u"generalScroll"_s);
    click(remove, u"delete"_s);
    QQuickItem *alert = find(u"deleteOrluneAlert"_s);
    ASSERT_TRUE(alert);
    EXPECT_EQ(find(u"alertTitle"_s, alert)->property("text"), u"Delete Orlune completely?"_s);
    keepPicture(u"general-delete"_s);
    click(u"tab-about"_s);
    EXPECT_EQ(model.tab(), u"general"_s) << "the switcher lies under the alert";
    click(u"cancelDelete"_s);
    EXPECT_FALSE(find(u"deleteOrluneAlert"_s));
    EXPECT_TRUE(views.general->deleteError().isEmpty()) << "nothing was started";
    // Delete starts the removal, which this fixture has none of, so it says so under the button.
    click(u"deleteOrlune"_s);
    click(u"confirmDelete"_s);
    EXPECT_FALSE(find(u"deleteOrluneAlert"_s));
    EXPECT_FALSE(views.general->deleteError().isEmpty());
    EXPECT_TRUE(withText(views.general->deleteError()));
}

TEST_F(SettingsInteraction, TheHelperCheckShowsAProgressIndicatorUntilItsFirstAnswer)
{
    model.setPanelPresented(false); // the check waits for the pane to be on screen
    click(u"tab-general"_s);
    scrollTo(find(u"helperTitle"_s), u"generalScroll"_s);
    EXPECT_EQ(find(u"helperTitle"_s)->property("text"), u"Checking helper…"_s);
    QQuickItem *progress = find(u"helperProgress"_s);
    ASSERT_TRUE(progress);
    const int step = progress->property("step").toInt();
    EXPECT_TRUE(test::eventually([&] { return progress->property("step").toInt() != step; })) << "it moves";
    keepPicture(u"general-helper-check"_s);

    model.setPanelPresented(true);
    EXPECT_TRUE(test::eventually([&] { return find(u"helperTitle"_s)->property("text") != u"Checking helper…"_s; }));
    EXPECT_FALSE(find(u"helperProgress"_s));
}

TEST_F(SettingsInteraction, AtThePanelsWidthASubtitleOfTwoLinesStaysClearOfThePane)
{
    CustomScreen screen = CustomScreen::blank();
    screen.title = u"Desk"_s;
    screen.subtitle = u"Everything to look at before the lid closes and the desk is left for the night"_s;
    screen.sections[0].blocks.append(CustomScreenBlock::statusBlock());
    ASSERT_TRUE(screens.save(screen));
    screens.start();
    view.resize(720, 560); // the panel's settings
    QCoreApplication::processEvents();

    const struct {
        QString tab;
        QString firstBelow; // the first thing of the pane under the header
        double gap;
    } panes[] = {
        {u"general"_s, u"APPEARANCE"_s, 8},
        {CustomScreenRoute::tab(screen.id), u"editWithAgent"_s, 0},
    };
    for (const auto &pane : panes) {
        SCOPED_TRACE(pane.tab.toStdString());
        model.setTab(pane.tab);
        QQuickItem *below = shown(pane.firstBelow);
        QQuickItem *subtitle = find(u"paneSubtitle"_s);
        ASSERT_TRUE(below && subtitle);
        ASSERT_GE(subtitle->property("lineCount").toInt(), 2) << "it wraps at this width";
        const auto bottom = [&] { return subtitle->mapToScene({0, subtitle->height()}).y(); };
        const auto top = [&] { return below->mapToScene({0, 0}).y(); };
        EXPECT_TRUE(test::eventually([&] { return top() >= bottom() + pane.gap; })) << top() << " under " << bottom();
        keepPicture(u"narrow-"_s + pane.tab.section(u':', 0, 0));
    }
    // What scrolls under the header is cut off before the subtitle.
    model.setTab(u"general"_s);
    QQuickItem *scroll = find(u"generalScroll"_s);
    QQuickItem *subtitle = find(u"paneSubtitle"_s);
    ASSERT_TRUE(scroll && subtitle);
    EXPECT_GE(scroll->mapToScene({0, 0}).y(), subtitle->mapToScene({0, subtitle->height()}).y());
}

TEST_F(SettingsInteraction, AScreenThatIsGoneGivesWayToTheCatalogue)
{
    CustomScreen screen = CustomScreen::blank();
    screen.title = u"Desk"_s;
    screen.sections[0].blocks.append(CustomScreenBlock::statusBlock());
    ASSERT_TRUE(screens.save(screen));
    screens.start();
    model.setTab(CustomScreenRoute::tab(screen.id));
    ASSERT_TRUE(shown(u"deleteScreen"_s));

    // Its folder deleted outside, it goes at the next look at the folder, and so does its page.
    ASSERT_TRUE(QDir(screens.folderPath(screen.id)).removeRecursively());
    clock.advance(2s);
    EXPECT_TRUE(test::eventually([&] { return model.tab() == u"components"_s; }, 5s));
    EXPECT_TRUE(shown(u"searchInput"_s));

    // Settings built on the tab of a screen that is not there show the catalogue too.
    model.setTab(CustomScreenRoute::tab(screen.id));
    QQuickView another;
    another.setSource(settingsViewUrl());
    ASSERT_EQ(another.status(), QQuickView::Ready);
    EXPECT_EQ(model.tab(), u"components"_s);
}

TEST_F(SettingsInteraction, AnAlertPutsCancelFirstAndDeleteLastAndShowsWhichOfThemTheKeysWorkOn)
{
    const QUuid screen = addScreen(u"Tokyo Clock"_s).id;
    screens.start();
    ASSERT_TRUE(shown(u"tab-"_s + CustomScreenRoute::tab(screen)));
    const struct {
        QString tab;
        QString button;
        QString scroller;
        QString alert;
        QString picture;
    } alerts[] = {
        {u"general"_s, u"deleteOrlune"_s, u"generalScroll"_s, u"deleteOrluneAlert"_s, u"alert-delete-orlune"_s},
        {CustomScreenRoute::tab(screen), u"deleteScreen"_s, {}, u"deleteScreenAlert"_s, u"alert-delete-screen"_s},
    };
    AppAppearance &appearance = test::TestAppearance::shared().appearance;
    const AppearanceChoice before = appearance.choice();
    for (const auto &a : alerts) {
        SCOPED_TRACE(a.alert.toStdString());
        model.setTab(a.tab);
        const auto ask = [&] {
            QQuickItem *button = shown(a.button);
            if (!a.scroller.isEmpty())
                scrollTo(button, a.scroller);
            click(button, a.button);
            return find(a.alert);
        };
        QQuickItem *alert = ask();
        ASSERT_TRUE(alert);
        QQuickItem *cancel = find(u"cancelDelete"_s, alert);
        QQuickItem *confirm = find(u"confirmDelete"_s, alert);
        ASSERT_TRUE(cancel && confirm);
        EXPECT_LT(cancel->mapToScene({0, 0}).x(), confirm->mapToScene({0, 0}).x());

        // Cancel has the keyboard at first, so Return changes nothing.
        EXPECT_TRUE(cancel->hasActiveFocus());
        const QString deleteError = views.general->deleteError();
        key(Qt::Key_Return);
        EXPECT_FALSE(find(a.alert));
        EXPECT_EQ(views.general->deleteError(), deleteError);
        EXPECT_EQ(screens.screens().size(), 1);

        // Tab moves the keyboard to Delete, which shows it, in either appearance; Tab again brings it back.
        alert = ask();
        ASSERT_TRUE(alert);
        confirm = find(u"confirmDelete"_s, alert);
        cancel = find(u"cancelDelete"_s, alert);
        for (AppearanceChoice choice : {AppearanceChoice::light, AppearanceChoice::dark}) {
            appearance.setChoice(choice);
            QCoreApplication::processEvents();
            const QImage confirmBefore = around(confirm), cancelFocused = around(cancel);
            key(Qt::Key_Tab);
            ASSERT_TRUE(confirm->hasActiveFocus());
            EXPECT_GE(largestChange(confirmBefore, around(confirm)), 150) << "the focus on Delete is plain to see";
            EXPECT_GE(largestChange(cancelFocused, around(cancel)), 150) << "and so is its leaving Cancel";
            keepPicture(a.picture + (choice == AppearanceChoice::dark ? u"-dark"_s : u"-light"_s));
            key(Qt::Key_Tab);
            EXPECT_TRUE(cancel->hasActiveFocus()) << "the keyboard stays in the alert";
        }
        appearance.setChoice(before);
        key(Qt::Key_Tab);
        ASSERT_TRUE(confirm->hasActiveFocus());
        key(Qt::Key_Space);
        EXPECT_FALSE(find(a.alert));
    }
    EXPECT_FALSE(views.general->deleteError().isEmpty()) << "Space on Delete began the removal";
    EXPECT_TRUE(screens.screens().isEmpty());
}

TEST_F(SettingsInteraction, TabShowsWhereTheKeyboardIsOnASwitchOnOrOffAndOnAButton)
{
    click(u"tab-general"_s);
    QQuickItem *tourButton = find(u"tourButton"_s);
    QQuickItem *toggle = find(u"switch"_s, find(u"openAtLogin"_s));
    ASSERT_TRUE(tourButton && toggle);
    AppAppearance &appearance = test::TestAppearance::shared().appearance;
    const AppearanceChoice before = appearance.choice();
    for (AppearanceChoice choice : {AppearanceChoice::light, AppearanceChoice::dark}) {
        appearance.setChoice(choice);
        for (bool on : {false, true}) {
            SCOPED_TRACE(std::string(choice == AppearanceChoice::dark ? "dark" : "light") + (on ? " on" : " off"));
            if (toggle->property("isOn").toBool() != on)
                click(toggle, u"switch"_s);
            ASSERT_EQ(toggle->property("isOn").toBool(), on);
            const auto springs = toggle->findChildren<SpringMotion *>();
            ASSERT_TRUE(test::eventually([&] {
                return std::ranges::none_of(springs, [](const SpringMotion *spring) { return spring->running(); });
            })) << "the switch has come to rest";
            const QImage buttonBefore = around(tourButton);
            tourButton->forceActiveFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            EXPECT_GE(largestChange(buttonBefore, around(tourButton)), 150) << "the focus on a button is plain to see";
            const QImage switchBefore = around(toggle);
            key(Qt::Key_Tab);
            ASSERT_TRUE(toggle->hasActiveFocus());
            EXPECT_GE(largestChange(switchBefore, around(toggle)), 150) << "the focus on a switch is plain to see";
            keepPicture(u"general-switch-focus-"_s + (choice == AppearanceChoice::dark ? u"dark"_s : u"light"_s)
                        + (on ? u"-on"_s : u"-off"_s));
        }
    }
    appearance.setChoice(before);
}

TEST_F(SettingsInteraction, DeletingAScreenRemovesTheOneAskedAboutWhateverIsShownWhenConfirmed)
{
    const QUuid tokyo = addScreen(u"Tokyo Clock"_s).id;
    const QUuid notes = addScreen(u"Notes"_s).id;
    screens.start();
    ASSERT_EQ(screens.screens().size(), 2);
    ASSERT_TRUE(shown(u"tab-"_s + CustomScreenRoute::tab(notes)));
    model.setTab(CustomScreenRoute::tab(tokyo));

    // Escape answers Cancel.
    click(shown(u"deleteScreen"_s), u"Delete"_s);
    ASSERT_TRUE(find(u"deleteScreenAlert"_s));
    QTest::keyClick(&view, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(find(u"deleteScreenAlert"_s));
    EXPECT_EQ(screens.screens().size(), 2);

    click(u"deleteScreen"_s);
    ASSERT_TRUE(find(u"deleteScreenAlert"_s));
    keepPicture(u"screen-delete"_s);
    AppAppearance &appearance = test::TestAppearance::shared().appearance;
    const AppearanceChoice before = appearance.choice();
    appearance.setChoice(AppearanceChoice::dark);
    keepPicture(u"screen-delete-dark"_s);
    appearance.setChoice(before);
    click(u"tab-"_s + CustomScreenRoute::tab(notes));
    EXPECT_EQ(model.tab(), CustomScreenRoute::tab(tokyo)) << "the switcher lies under the alert";
    model.setTab(CustomScreenRoute::tab(notes)); // as a URL would, meanwhile
    QCoreApplication::processEvents();
    click(u"confirmDelete"_s);
    ASSERT_EQ(screens.screens().size(), 1);
    EXPECT_EQ(screens.screens().front().id, notes);
    EXPECT_EQ(model.tab(), u"components"_s);
}

TEST_F(SettingsInteraction, SwitchingOnWithoutItsPermissionLeadsThroughTheSetupAndEndsOn)
{
    helper.installed = false;
    QQuickItem *card = find(u"card-lowPowerWhileClosed"_s);
    ASSERT_TRUE(card);
    scrollTo(card);
    click(find(u"cardSwitch"_s, card), u"switch"_s);
    EXPECT_FALSE(engine->isEnabled(u"lowPowerWhileClosed"_s));
    ASSERT_TRUE(shown(u"setupPrimary"_s));
    keepPicture(u"setup-helper"_s);
    EXPECT_EQ(model.enablementNotice(), u"Finish the setup window to turn this on."_s);

    // The helper is installed meanwhile; checking again resumes the switch, through the helper's own gate.
    helper.installed = true;
    click(shown(u"setupCheckAgain"_s), u"Check Again"_s);
    ASSERT_TRUE(test::eventually([&] { return protectedSettings.gateRequests > 0; }, 5s));
    const int refreshes = settings.refreshes;
    protectedSettings.answer(true);
    EXPECT_TRUE(test::eventually([&] { return engine->isEnabled(u"lowPowerWhileClosed"_s); }, 5s));
    EXPECT_FALSE(find(u"setupPrimary"_s));
    // The gate tells the settings, which in the application are this model, and the card and notice follow.
    ASSERT_GT(settings.refreshes, refreshes);
    model.refresh();
    QCoreApplication::processEvents();
    EXPECT_TRUE(find(u"cardSwitch"_s, find(u"card-lowPowerWhileClosed"_s))->property("isOn").toBool());
    EXPECT_TRUE(model.enablementNotice().isEmpty());
}

TEST_F(SettingsInteraction, AValueChipStepsByArrowsScrubsByDraggingAndTakesTypedValues)
{
    openPage(u"agentLight"_s);
    QQuickItem *chip = withProperty("accessibilityName", u"Duration"_s, find(u"detailSentence"_s));
    ASSERT_TRUE(chip);
    const auto at = [&](double x) { return chip->mapToScene({x, chip->height() / 2}).toPoint(); };
    const auto stored = [&] { return defaults.integer(u"agentLight.minutes"_s); };

    // The arrows show under the pointer and step along the grid.
    QTest::mouseMove(&view, at(chip->width() / 2));
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(chip->width() - 11));
    EXPECT_EQ(stored(), 75);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(11));
    EXPECT_EQ(stored(), 60);

    // A drag to the right scrubs one value per twelve points.
    QTest::mousePress(&view, Qt::LeftButton, {}, at(chip->width() / 2));
    for (int step = 1; step <= 3; ++step)
        QTest::mouseMove(&view, at(chip->width() / 2 + 12 * step + 1));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at(chip->width() / 2 + 37));
    EXPECT_EQ(stored(), 105);

    // A double-click types; Escape leaves the typing, and only the typing.
    QTest::mouseDClick(&view, Qt::LeftButton, {}, at(chip->width() / 2));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    type(u"30"_s);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(stored(), 30);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, at(chip->width() / 2));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(model.detailComponent(), u"agentLight"_s);
    EXPECT_EQ(stored(), 30);
    keepPicture(u"detail-agentLight-chip"_s);

    // What is stored differs from the default, so Restore Defaults is offered and puts it back.
    click(u"restoreDefaults"_s);
    EXPECT_EQ(stored(), 60);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !model.detailComponent(); }));
}

namespace {

bool morphing(QQuickItem *morph)
{
    return morph && morph->property("active").toBool();
}

/// Cards made again by a change of the search are laid out a frame later.
bool laidOut(QQuickItem *card)
{
    return card && card->width() > 8 && card->mapToScene({0, 0}).y() > 0;
}

} // namespace

TEST_F(SettingsInteraction, ACardMorphsIntoItsPageAndBackAndTheCatalogueIsUsableAfterwards)
{
    QQuickItem *morph = find(u"cardMorph"_s);
    ASSERT_TRUE(morph);
    model.setQuery(u"agent"_s);
    QCoreApplication::processEvents();
    click(u"card-agentLight"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentLight"_s);
    EXPECT_TRUE(morphing(morph));
    // While it morphs, nothing under it takes a click, nor does the switch it draws.
    click(u"card-agentStatus"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentLight"_s);
    click(u"morphSwitch"_s);
    EXPECT_FALSE(engine->isEnabled(u"agentLight"_s));
    ASSERT_TRUE(test::eventually([&] { return !morphing(morph); }));
    EXPECT_TRUE(find(u"detailHeader"_s));

    // The page's search is the catalogue's again once the close has come to rest.
    model.setQuery(u"changed on the way"_s);
    click(u"detailBack"_s);
    EXPECT_TRUE(morphing(morph));
    ASSERT_TRUE(test::eventually([&] { return !model.detailComponent(); }));
    EXPECT_FALSE(morphing(morph));
    EXPECT_EQ(model.query(), u"agent"_s);

    ASSERT_TRUE(test::eventually([&] { return laidOut(find(u"card-agentStatus"_s)); }));
    click(u"card-agentStatus"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentStatus"_s);
}

TEST_F(SettingsInteraction, ClosingAPageLeavesTheCatalogueWhereItWasScrolledAndOnlyTheFilterScrollsItUp)
{
    QQuickItem *morph = find(u"cardMorph"_s);
    QQuickItem *list = find(u"catalogueList"_s);
    QQuickItem *card = find(u"card-lowPowerWhileClosed"_s);
    ASSERT_TRUE(morph && list && card);
    scrollTo(card);
    const double scrolled = list->property("contentY").toDouble();
    ASSERT_GT(scrolled, 200);
    click(card, u"card"_s, {30, 120});
    ASSERT_EQ(model.detailComponent(), u"lowPowerWhileClosed"_s);
    ASSERT_TRUE(test::eventually([&] { return !morphing(morph); }));
    QTest::keyClick(&view, Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !model.detailComponent() && !morphing(morph); }));
    EXPECT_EQ(list->property("contentY").toDouble(), scrolled);

    click(u"chipOn"_s);
    EXPECT_EQ(list->property("contentY").toDouble(), 0);
}

TEST_F(SettingsInteraction, EscapeAtOnceEndsTheMorphAndLeavesTheCatalogueUsable)
{
    QQuickItem *morph = find(u"cardMorph"_s);
    click(u"card-agentLight"_s, {30, 120});
    QTest::keyClick(&view, Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !model.detailComponent() && !morphing(morph); }));
    EXPECT_FALSE(model.selectedComponent());
    click(u"card-agentStatus"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentStatus"_s);
}

TEST_F(SettingsInteraction, APageClearedOrReplacedFromOutsideLeavesNoMorphBehind)
{
    QQuickItem *morph = find(u"cardMorph"_s);
    // Closing a page that was shown without a morph, and whose card is filtered out, is immediate.
    model.setQuery(u"nothing matches this"_s);
    model.setSelectedComponent(u"fanBoost"_s);
    model.setDetailComponent(u"fanBoost"_s);
    QCoreApplication::processEvents();
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(model.detailComponent());
    EXPECT_FALSE(morphing(morph));
    model.setQuery(QString());
    ASSERT_TRUE(test::eventually([&] { return laidOut(find(u"card-agentLight"_s)); }));

    // A morph under way, and then the page is taken away by someone else.
    click(u"card-agentLight"_s, {30, 120});
    model.setDetailComponent(u"sleepTimer"_s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(morphing(morph));
    model.setDetailComponent(std::nullopt);
    QCoreApplication::processEvents();
    click(u"card-agentStatus"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentStatus"_s);
}

TEST_F(SettingsInteraction, APageThatOpensWithoutItsPermissionShowsTheSetupOnceItStands)
{
    system.trusted = false;
    QQuickItem *morph = find(u"cardMorph"_s);
    click(u"card-cleaningLock"_s, {30, 120});
    EXPECT_TRUE(morphing(morph));
    EXPECT_FALSE(permissions.setupPresented());
    EXPECT_TRUE(test::eventually([&] {
        clock.settle();
        return !morphing(morph) && permissions.setupPresented();
    }));
    EXPECT_EQ(permissions.currentPermission(), ComponentPermission::accessibility);

    // The tile hands the running bundle to a drag, and the link opens the folder that holds it.
    QQuickItem *tile = shown(u"setupAppTile"_s);
    ASSERT_TRUE(tile);
    const QList<QObject *> children = tile->children();
    const auto drag =
        std::ranges::find_if(children, [](const QObject *o) { return o->property("mimeData").isValid(); });
    ASSERT_NE(drag, children.end());
    EXPECT_EQ((*drag)->property("mimeData").toMap().value(u"text/uri-list"_s),
              QUrl::fromLocalFile(Bundle::current().path()).toString());
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    click(u"setupRevealApp"_s);
    QDesktopServices::unsetUrlHandler(u"file"_s);
    EXPECT_EQ(opened.urls, QList{QUrl::fromLocalFile(QFileInfo(Bundle::current().path()).absolutePath())});
}

TEST_F(SettingsInteraction, TheAccessibilitySetupOffersTheSettingsListOnlyWhereTheSystemHasOne)
{
    struct Case {
        bool settingsPlace;
        QString primary;
    };
    const Case cases[] = {{true, u"Open Accessibility"_s}, {false, u"Check Again"_s}};
    system.trusted = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.primary.toStdString());
        system.settingsPlace = c.settingsPlace;
        engine->setEnabled(u"cleaningLock"_s, true);
        QQuickItem *primary = shown(u"setupPrimary"_s);
        ASSERT_TRUE(primary);
        EXPECT_EQ(primary->property("text").toString(), c.primary);
        // Without a list to drag into, the app, its folder and a second Check Again are gone.
        EXPECT_EQ(find(u"setupAppTile"_s) != nullptr, c.settingsPlace);
        EXPECT_EQ(find(u"setupRevealApp"_s) != nullptr, c.settingsPlace);
        EXPECT_EQ(find(u"setupCheckAgain"_s) != nullptr, c.settingsPlace);
        permissions.cancel();
        QCoreApplication::processEvents();
    }

    // There the button checks again and no settings fail to open: the input facilities working end the setup.
    engine->setEnabled(u"cleaningLock"_s, true);
    ASSERT_TRUE(shown(u"setupPrimary"_s));
    EXPECT_TRUE(permissions.message().isEmpty()) << permissions.message().toStdString();
    click(u"setupPrimary"_s);
    ASSERT_TRUE(test::eventually([&] { return !permissions.checking(); }));
    EXPECT_TRUE(permissions.setupPresented());
    EXPECT_EQ(permissions.message(), u"Not enabled yet. Complete the step above, then choose Check Again."_s);
    system.trusted = true;
    click(u"setupPrimary"_s);
    EXPECT_TRUE(test::eventually([&] { return !permissions.setupPresented(); }));
}

TEST_F(SettingsInteraction, UnderReduceMotionAndOnAResizeTheMorphTakesEffectAtOnce)
{
    QQuickItem *morph = find(u"cardMorph"_s);
    click(u"card-agentLight"_s, {30, 120});
    ASSERT_TRUE(morphing(morph));
    // A new width moves the header: the morph ends there rather than chasing it.
    view.resize(860, 760);
    QCoreApplication::processEvents();
    EXPECT_FALSE(morphing(morph));
    EXPECT_EQ(model.detailComponent(), u"agentLight"_s);
    QQuickItem *header = find(u"detailHeader"_s);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width(), 860 - 56);

    // The program's one desktop lives in the home of the test that made it, which may be gone by now.
    platform::SimulatedMac &desktop = test::TestAppearance::shared().mac;
    ASSERT_TRUE(QDir().mkpath(desktop.directory()));
    desktop.set(u"reduceMotion"_s, true);
    desktop.refresh();
    ASSERT_TRUE(test::eventually([&] { return test::TestAppearance::shared().appearance.reduceMotion(); }));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(model.detailComponent());
    EXPECT_FALSE(morphing(morph));
    click(u"card-agentStatus"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentStatus"_s);
    EXPECT_FALSE(morphing(morph));
    desktop.set(u"reduceMotion"_s, false);
    desktop.refresh();
    EXPECT_TRUE(test::eventually([&] { return !test::TestAppearance::shared().appearance.reduceMotion(); }));
}

TEST_F(SettingsInteraction, TheTourEndsAMorphUnderWayAndKeepsItsPage)
{
    QQuickItem *morph = find(u"cardMorph"_s);
    click(u"card-agentStatus"_s, {30, 120});
    ASSERT_TRUE(test::eventually([&] { return !morphing(morph); }));
    QTest::keyClick(&view, Qt::Key_Escape);
    ASSERT_TRUE(morphing(morph));
    // The closing morph's end is not applied: the tour decides what the pane shows.
    tour.coordinator.showOnboarding(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(morphing(morph));
    ASSERT_TRUE(tour.coordinator.isPresented());
    model.requestDetailBack();
    QTest::keyClick(&view, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(morphing(morph));

    tour.coordinator.dismiss();
    model.setTab(u"components"_s);
    QCoreApplication::processEvents();
    if (model.detailComponent()) {
        // Whatever page the tour left closes like any other, and a card opens afterwards.
        model.requestDetailBack();
        ASSERT_TRUE(test::eventually([&] { return !model.detailComponent() && !morphing(morph); }));
    }
    ASSERT_TRUE(test::eventually([&] { return laidOut(find(u"card-agentLight"_s)); }));
    click(u"card-agentLight"_s, {30, 120});
    EXPECT_EQ(model.detailComponent(), u"agentLight"_s);
}

TEST_F(SettingsInteraction, TheTourShowsGeneralFromItsTopAndLeavingItThereCentresGettingStarted)
{
    GuideCoordinator &guide = tour.coordinator;
    click(u"tab-general"_s);
    view.resize(1040, 420);
    ASSERT_TRUE(test::eventually([&] { return view.rootObject()->height() == 420; }));
    QQuickItem *scroll = find(u"generalScroll"_s);
    ASSERT_TRUE(scroll);
    scroll->setProperty("contentY", 400);
    guide.showOnboarding(true);
    guide.go(HighlightTourStep::general);
    EXPECT_TRUE(test::eventually([&] { return scroll->property("contentY").toDouble() == 0; }));

    // Elsewhere in the tour the pane does not scroll by itself.
    guide.go(HighlightTourStep::addScreen);
    scroll->setProperty("contentY", 400);
    guide.go(HighlightTourStep::menuOverview);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->property("contentY").toDouble(), 400);

    guide.go(HighlightTourStep::finish);
    EXPECT_TRUE(test::eventually([&] { return scroll->property("contentY").toDouble() == 0; }));
    // Left here, the pane brings Getting Started, near its top, back into the middle as far as it can.
    scroll->setProperty("contentY", 400);
    guide.dismiss();
    EXPECT_EQ(model.tab(), u"general"_s);
    EXPECT_TRUE(test::eventually([&] { return scroll->property("contentY").toDouble() == 0; }));
}

TEST_F(SettingsInteraction, ANewKeepAwakeDurationFromAnywhereRestartsItWhileItsRowIsShown)
{
    enable({u"keepAwake"_s});
    ASSERT_TRUE(engine->isKeepingAwake());
    openPage(u"keepAwake"_s);
    defaults.set(u"keepAwake.minutes"_s, 0); // "Indefinitely", set from elsewhere
    QCoreApplication::processEvents();
    pass(3h);
    EXPECT_TRUE(engine->isKeepingAwake());

    // Chosen in the menu, a duration counts from the change.
    QQuickItem *menu = withProperty("title", u"Stay awake for"_s);
    ASSERT_TRUE(menu);
    click(menu, u"menu"_s, {menu->width() - 20, menu->height() / 2});
    click(withText(u"1 hour"_s), u"1 hour"_s);
    EXPECT_EQ(defaults.integer(u"keepAwake.minutes"_s), 60);
    pass(59min);
    EXPECT_TRUE(engine->isKeepingAwake());
    pass(2min);
    EXPECT_FALSE(engine->isKeepingAwake());
}

TEST_F(SettingsInteraction, OtherWritesWhileTheKeepAwakePageIsOpenLeaveItsDurationRunning)
{
    defaults.set(u"keepAwake.minutes"_s, 60);
    enable({u"keepAwake"_s});
    openPage(u"keepAwake"_s);
    pass(40min);
    // The page's own screen chip, and a key of another component, written while the hour runs.
    views.detail->setChoice(u"keepAwake.keepScreenOn"_s, false);
    defaults.set(u"fanBoost.percent"_s, 80);
    QCoreApplication::processEvents();
    pass(19min);
    EXPECT_TRUE(engine->isKeepingAwake());
    pass(2min);
    EXPECT_FALSE(engine->isKeepingAwake()) << "the hour counts from its start, not from the last write";
}

#include "SettingsInteractionTests.moc"
