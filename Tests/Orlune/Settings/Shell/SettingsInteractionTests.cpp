#include "Orlune/App/AppState.h"
#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Guide/Tour.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Orlune/Power/CloseSoundPlayer.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Screens/ScreenLibraryLoader.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsQml.h"
#include "Orlune/Settings/Shell/SettingsViews.h"
#include "Shared/Foundation/Bundle.h"
#include "Tests/Orlune/Components/Engine/EngineFixture.h"
#include "Tests/Orlune/Kit/Views/TestAppearance.h"
#include "Tests/Support/Testing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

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

    /// The first visible item of that name, in the tree of items as drawn.
    QQuickItem *find(const QString &name, QQuickItem *from = nullptr) const
    {
        from = from ? from : view.rootObject();
        for (QQuickItem *child : from->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = find(name, child))
                return found;
        }
        return nullptr;
    }
    void click(const QString &name, QPointF at = {-1, -1})
    {
        QQuickItem *item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
        QCoreApplication::processEvents();
    }

    SettingsModel model;
    ComponentStore store{QDir::homePath() + u"/support"_s, defaults, clock};
    AppState appState{defaults, machine->loginItem(), power};
    CloseSoundPlayer closeSound{machine->soundOutput(), clock, defaults, Bundle::current().resources()};
    CustomScreenStore screens{QDir::homePath() + u"/support"_s, clock};
    ScreenLibraryLoader libraries;
    Tour tour{defaults, model};
    SettingsViews views{{clock, defaults, *engine, permissions, model, test::TestAppearance::shared().appearance,
                         closeSound, store, appState, screens, libraries, tour}};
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
    EXPECT_FALSE(model.detailComponent());
    EXPECT_FALSE(model.selectedComponent());

    // A back request from the panel closes a page opened from outside just the same.
    model.setSelectedComponent(u"fanBoost"_s);
    model.setDetailComponent(u"fanBoost"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(find(u"detailHeader"_s));
    model.requestDetailBack();
    EXPECT_FALSE(model.detailComponent());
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
        press(u"tour-addScreen"_s);
    };
    pressCard();
    EXPECT_EQ(find(u"tour-addScreen"_s)->x(), 0) << "first in its row: the grid gives no place to what makes no card";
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
    EXPECT_FALSE(find(u"tour-addScreen"_s)) << "only while nothing is searched";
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
          HighlightTourStep::inlineOption, HighlightTourStep::optionEditor, HighlightTourStep::general}) {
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
    EXPECT_FALSE(find(u"restoreDefaults"_s));
    QMetaObject::invokeMethod(chip, "edited", Q_ARG(QVariant, 90));
    EXPECT_EQ(guide.demoMinutes(), 90);
    EXPECT_EQ(chip->property("value"), 90);
    EXPECT_FALSE(defaults.contains(u"agentLight.minutes"_s));
    // Nothing switches while the tour explains.
    model.setOn(u"agentLight"_s, true);
    EXPECT_FALSE(engine->isEnabled(u"agentLight"_s));

    guide.go(HighlightTourStep::general);
    guide.dismiss();
    EXPECT_EQ(model.tab(), u"general"_s);
    EXPECT_TRUE(test::eventually([&] { return find(u"tourButton"_s) && find(u"tourButton"_s)->hasActiveFocus(); }));
    EXPECT_EQ(find(u"tourButton"_s)->property("text"), u"Resume"_s);
    ASSERT_TRUE(find(u"startTourOver"_s));
    click(u"startTourOver"_s);
    EXPECT_EQ(guide.currentTourStep(), HighlightTourStep::welcome);
}
