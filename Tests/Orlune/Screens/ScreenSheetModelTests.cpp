#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Screens/ScreenEditorModel.h"
#include "Orlune/Screens/ScreenPromptSheetModel.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Testing.h"

#include <gtest/gtest.h>

#include <QDir>

namespace orlune::test {

namespace {

using namespace std::chrono_literals;
using Kind = CustomScreenBlock::Kind;

class ScreenSheetTest : public ::testing::Test {
protected:
    ScreenSheetTest() { store.start(); }

    ScreenPromptSheetModel sheet(std::optional<CustomScreen> screen = std::nullopt)
    {
        return {store,
                clock,
                std::move(screen),
                {[this](const QString &text) { pasteboard.append(text); }, [this] { return tourShown; }}};
    }

    ManualClock clock;
    CustomScreenStore store{supportPath({}), clock};
    SettingsModel settings;
    QStringList pasteboard;
    bool tourShown = false;
};

} // namespace

TEST_F(ScreenSheetTest, ThePromptFollowsTheRequestAndCopiesForTwoSeconds)
{
    auto model = sheet();
    EXPECT_EQ(model.title(), u"Make your own screen"_s);
    EXPECT_EQ(model.caption(), u"WHAT SHOULD IT DO?"_s);
    const QString before = model.prompt();
    EXPECT_EQ(model.prompt(), before) << "one id while the sheet is open";
    model.setRequest(u"A tide table"_s);
    EXPECT_TRUE(model.prompt().contains(u"\"A tide table\""_s));

    model.copy();
    EXPECT_EQ(pasteboard, QStringList{model.prompt()});
    EXPECT_EQ(model.copyLabel(), u"Copied"_s);
    clock.advance(1.5s);
    model.copy();
    clock.advance(1.5s);
    EXPECT_EQ(model.copyLabel(), u"Copied"_s);
    clock.advance(0.5s);
    EXPECT_EQ(model.copyLabel(), u"Copy prompt"_s);
}

TEST_F(ScreenSheetTest, DuringTheTourNothingIsCopiedOrFocused)
{
    tourShown = true;
    auto model = sheet();
    EXPECT_FALSE(model.takesFocus());
    model.copy();
    EXPECT_TRUE(pasteboard.isEmpty());
    EXPECT_EQ(model.copyLabel(), u"Copy prompt"_s);
}

TEST_F(ScreenSheetTest, TheAgentsFolderStaysOnlyOnceSomethingIsInIt)
{
    auto unused = sheet();
    unused.appeared();
    const QString folder = store.folderPath(unused.promptID());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    unused.disappeared();
    EXPECT_FALSE(QFileInfo::exists(folder));

    auto used = sheet();
    used.appeared();
    writeFile(store.filePath(used.promptID()), "{}");
    used.disappeared();
    EXPECT_TRUE(QFileInfo::exists(store.filePath(used.promptID())));

    CustomScreen existing = CustomScreen::blank();
    existing.title = u"Mine"_s;
    existing.sections[0].blocks.append(CustomScreenBlock::statusBlock());
    ASSERT_TRUE(store.save(existing));
    auto edit = sheet(existing);
    EXPECT_EQ(edit.promptID(), existing.id);
    EXPECT_EQ(edit.title(), u"Edit screen with your agent"_s);
    EXPECT_TRUE(edit.prompt().startsWith(u"Edit "_s));
    edit.appeared();
    edit.disappeared();
    EXPECT_TRUE(QFileInfo::exists(store.filePath(existing.id)));
}

TEST_F(ScreenSheetTest, TheEditorSavesOnlyADraftWithContent)
{
    ScreenEditorModel editor(store, settings, std::nullopt);
    EXPECT_EQ(editor.title(), u"Create a screen"_s);
    editor.draft().title = u"Desk"_s;
    EXPECT_FALSE(editor.canSave());
    for (const Kind kind : {Kind::note, Kind::components})
        editor.addBlock(0, kind);
    EXPECT_FALSE(editor.canSave()) << "an empty note and an empty list are no content";
    const QString component = ComponentCatalog::all().front().id;
    editor.addComponent(0, 1, component);
    editor.addComponent(0, 1, component);
    EXPECT_EQ(editor.draft().sections[0].blocks[1].componentIDs, QStringList{component});
    EXPECT_TRUE(editor.componentChoices(0, 1).front().chosen);
    EXPECT_TRUE(editor.canSave());

    EXPECT_TRUE(editor.save());
    EXPECT_EQ(settings.tab(), CustomScreenRoute::tab(editor.draft().id));
    EXPECT_EQ(editor.title(), u"Edit screen"_s);
    EXPECT_EQ(store.screens().size(), 1);

    ScreenEditorModel second(store, settings, std::nullopt);
    second.draft().title = u"DESK"_s;
    second.addBlock(0, Kind::status);
    EXPECT_FALSE(second.canSave());
    EXPECT_FALSE(second.save());
    EXPECT_EQ(second.errorMessage(), u"Another screen already uses that name."_s);
    second.draft().title = u"Other"_s;
    EXPECT_TRUE(second.canSave());
    EXPECT_EQ(second.errorMessage(), u"Another screen already uses that name."_s) << "it stays until the editor closes";
}

TEST_F(ScreenSheetTest, TheEditorKeepsToTheLimitsAndRemovesByIdentity)
{
    CustomScreen screen = CustomScreen::blank();
    screen.swift = CustomScreenSwift{u"Screen.dylib"_s, u"OrluneScreen_1"_s};
    ScreenEditorModel editor(store, settings, screen);
    while (editor.canAddSection())
        editor.addSection();
    EXPECT_EQ(editor.draft().sections.size(), 6);
    while (editor.canAddBlock(0))
        editor.addBlock(0, Kind::components);
    EXPECT_EQ(editor.draft().sections[0].blocks.size(), 8);
    for (const ComponentDefinition &definition : ComponentCatalog::all().first(9))
        editor.addComponent(0, 0, definition.id);
    EXPECT_EQ(editor.draft().sections[0].blocks[0].componentIDs.size(), 8);
    EXPECT_FALSE(editor.canAddComponent(0, 0));
    // An agent may have listed one twice: its remove button takes every occurrence.
    QStringList &ids = editor.draft().sections[0].blocks[0].componentIDs;
    ids[7] = ids[0];
    editor.removeComponent(0, 0, ids[0]);
    EXPECT_EQ(ids.size(), 6);
    EXPECT_FALSE(ids.contains(ComponentCatalog::all().front().id));

    const CustomScreenBlock shared = editor.draft().sections[0].blocks[0];
    editor.draft().sections[1].blocks = {shared, CustomScreenBlock::statusBlock()};
    editor.removeBlock(lowerUuidText(shared.id));
    EXPECT_EQ(editor.draft().sections[0].blocks.size(), 7);
    EXPECT_EQ(editor.draft().sections[1].blocks.size(), 1);
    editor.removeSection(lowerUuidText(editor.draft().sections[2].id));
    EXPECT_EQ(editor.draft().sections.size(), 5);

    EXPECT_EQ(ScreenEditorModel::componentName(u"my.custom"_s), u"my.custom"_s);
    EXPECT_EQ(ScreenEditorModel::caption(Kind::components), u"COMPONENTS"_s);
    EXPECT_EQ(editor.draft().swift, screen.swift) << "the compiled part is carried through";
}

TEST_F(ScreenSheetTest, DeletingLeavesTheScreensTabOnly)
{
    CustomScreen screen = CustomScreen::blank();
    screen.title = u"Gone"_s;
    screen.sections[0].blocks.append(CustomScreenBlock::statusBlock());
    ASSERT_TRUE(store.save(screen));
    settings.setTab(u"general"_s);
    ScreenEditorModel(store, settings, screen).remove();
    EXPECT_EQ(settings.tab(), u"general"_s);
    ASSERT_TRUE(store.save(screen));
    settings.setTab(CustomScreenRoute::tab(screen.id));
    ScreenEditorModel(store, settings, screen).remove();
    EXPECT_EQ(settings.tab(), u"components"_s);
    EXPECT_TRUE(store.screens().isEmpty());
}

} // namespace orlune::test
