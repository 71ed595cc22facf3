#include "Orlune/Components/Engine/Catalog/ComponentCapabilityPolicy.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Tests/Orlune/Components/Engine/EngineFixture.h"

#include <gtest/gtest.h>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

class SettingsModelTest : public test::EngineTest {
protected:
    QStringList ids(ComponentCategory category) const
    {
        QStringList list;
        for (const ComponentDefinition *definition : model.components(category))
            list.append(definition->id);
        return list;
    }
    QStringList allShown() const
    {
        QStringList list;
        for (ComponentCategory category : ComponentCategories::allCases)
            list += ids(category);
        return list;
    }

    bool tourShown = false;
    SettingsModel model{{*engine, permissions, [this] { return tourShown; }}};
};

} // namespace

TEST_F(SettingsModelTest, StartsOnTheCatalogueWithTheEnginesSet)
{
    EXPECT_EQ(model.tab(), u"components"_s);
    EXPECT_TRUE(model.query().isEmpty());
    EXPECT_FALSE(model.selectedComponent());
    EXPECT_FALSE(model.detailComponent());
    EXPECT_FALSE(model.anyModalPresented());
    EXPECT_EQ(model.detailBackRequest(), 0);
    EXPECT_EQ(model.enabled(), engine->enabledIDs());
    EXPECT_EQ(allShown().size(), qsizetype(ComponentCatalog::all().size()));
}

TEST_F(SettingsModelTest, SwitchingOnAndOffGoesThroughTheEngineAndIsCounted)
{
    int published = 0;
    QObject::connect(&model, &SettingsModel::enabledChanged, [&] { ++published; });
    model.setOn(u"agentLight"_s, true);
    EXPECT_TRUE(engine->isEnabled(u"agentLight"_s));
    EXPECT_TRUE(model.isOn(u"agentLight"_s));
    EXPECT_EQ(model.onCount(), 1);
    EXPECT_TRUE(model.enablementNotice().isEmpty());

    model.setOn(u"agentLight"_s, false);
    EXPECT_FALSE(engine->isEnabled(u"agentLight"_s));
    EXPECT_EQ(model.onCount(), 0);
    EXPECT_GE(published, 2);
}

TEST_F(SettingsModelTest, OnlyAChangePublishes)
{
    const QUuid desk = QUuid::createUuid();
    model.beginScreenPrompt(desk);
    const std::vector<std::pair<const char *, std::function<void()>>> sameAgain = {
        {"tab", [&] { model.setTab(model.tab()); }},
        {"query", [&] { model.setQuery(model.query()); }},
        {"filter", [&] { model.setShowOnOnly(model.showOnOnly()); }},
        {"detail", [&] { model.setDetailComponent(model.detailComponent()); }},
        {"panel", [&] { model.setPanelPresented(model.panelPresented()); }},
        {"notice", [&] { model.setEnablementNotice(model.enablementNotice()); }},
        {"enabled", [&] { model.refresh(); }},
        {"prompt", [&] { model.beginScreenPrompt(desk); }},
    };
    int published = 0;
    for (auto signal : {&SettingsModel::tabChanged, &SettingsModel::queryChanged, &SettingsModel::showOnOnlyChanged,
                        &SettingsModel::detailComponentChanged, &SettingsModel::panelPresentedChanged,
                        &SettingsModel::enablementNoticeChanged, &SettingsModel::enabledChanged,
                        &SettingsModel::showScreenPromptChanged})
        QObject::connect(&model, signal, [&] { ++published; });
    for (const auto &[what, set] : sameAgain) {
        set();
        EXPECT_EQ(published, 0) << what;
    }

    // A change does publish, and so does the prompt of another screen while one is shown: it is a new sheet.
    model.setShowOnOnly(!model.showOnOnly());
    EXPECT_EQ(published, 1);
    model.beginScreenPrompt(QUuid::createUuid());
    EXPECT_EQ(published, 2);
}

TEST_F(SettingsModelTest, SwitchesDoNothingWhileTheTourIsShown)
{
    model.setEnablementNotice(u"kept"_s);
    tourShown = true;
    model.setOn(u"agentLight"_s, true);
    EXPECT_FALSE(engine->isEnabled(u"agentLight"_s));
    EXPECT_FALSE(model.isOn(u"agentLight"_s));
    EXPECT_EQ(model.enablementNotice(), u"kept"_s);
}

TEST_F(SettingsModelTest, AMissingPermissionLeavesItOffUntilTheSetupIsDoneAndThenTheNoticeGoes)
{
    system.trusted = false;
    model.setOn(u"cleaningLock"_s, true);
    EXPECT_FALSE(model.isOn(u"cleaningLock"_s));
    EXPECT_TRUE(permissions.setupPresented());
    EXPECT_EQ(model.enablementNotice(), u"Finish the setup window to turn this on."_s);

    // It comes on some other way (the setup finished): the notice must not stay under a switch that is on.
    system.trusted = true;
    engine->applyComponentState(u"cleaningLock"_s, true);
    model.refresh();
    EXPECT_TRUE(model.isOn(u"cleaningLock"_s));
    EXPECT_TRUE(model.enablementNotice().isEmpty());
}

TEST_F(SettingsModelTest, AnUnknownIdChangesNothingAndSaysWhy)
{
    const QSet<QString> before = model.enabled();
    model.setOn(u"noSuchThing"_s, true);
    EXPECT_EQ(model.enabled(), before);
    EXPECT_EQ(model.enablementNotice(), ComponentCapabilityPolicy::capability(u"noSuchThing"_s).reason);
    EXPECT_FALSE(model.enablementNotice().isEmpty());
    model.setOn(u"noSuchThing"_s, false);
    EXPECT_TRUE(model.enablementNotice().isEmpty());
}

TEST_F(SettingsModelTest, TheSearchLowerCasesButNeitherTrimsNorSplits)
{
    const auto matching = [&](const QString &query) {
        model.setQuery(query);
        return allShown();
    };
    const QStringList all = matching(QString());
    EXPECT_EQ(matching(u"AGENT"_s), matching(u"agent"_s));
    EXPECT_FALSE(matching(u"agent"_s).isEmpty());
    EXPECT_EQ(matching(u" "_s), all);
    EXPECT_TRUE(matching(u"zzzz qqqq"_s).isEmpty());

    QStringList withPlaceholder;
    for (const ComponentDefinition &definition : ComponentCatalog::all())
        if (definition.detail.contains(u'{'))
            withPlaceholder.append(definition.id);
    EXPECT_EQ(matching(u"{"_s), withPlaceholder);

    // Two words only in that order with one blank between them.
    const ComponentDefinition &first = ComponentCatalog::all().front();
    const QStringList words = first.name.split(u' ');
    if (words.size() >= 2) {
        EXPECT_TRUE(matching(words[0] + u' ' + words[1]).contains(first.id));
        EXPECT_FALSE(matching(words[0] + u"  "_s + words[1]).contains(first.id));
    }
}

TEST_F(SettingsModelTest, TheOnFilterShowsOnlyWhatIsOn)
{
    model.setShowOnOnly(true);
    EXPECT_TRUE(allShown().isEmpty());
    model.setOn(u"agentLight"_s, true);
    EXPECT_EQ(allShown(), QStringList{u"agentLight"_s});
    EXPECT_EQ(model.visibleGroups().size(), 1);
}

TEST_F(SettingsModelTest, SheetsFollowTheirPrecedenceRules)
{
    int modal = 0;
    QObject::connect(&model, &SettingsModel::modalChanged, [&] { ++modal; });
    model.setShowMakeYourOwn(true);
    const QUuid screen = QUuid::createUuid();
    model.beginScreenEditor(screen);
    EXPECT_FALSE(model.showMakeYourOwn());
    EXPECT_EQ(model.screenEditorID(), screen);

    model.beginScreenPrompt(std::nullopt);
    EXPECT_FALSE(model.showScreenEditor());
    EXPECT_EQ(model.screenEditorID(), screen); // the prompt leaves the editor's id alone
    EXPECT_TRUE(model.showScreenPrompt());

    model.beginScreenEditor(screen);
    EXPECT_TRUE(model.showScreenPrompt()); // the editor leaves the prompt up
    model.closeScreenPrompt();
    model.closeScreenEditor();
    EXPECT_FALSE(model.anyModalPresented());
    EXPECT_FALSE(model.screenEditorID());
    EXPECT_GT(modal, 4);
}

TEST_F(SettingsModelTest, EscapeWalksBackFromTheInnermostLevelOneAtATime)
{
    using Step = SettingsModel::BackStep;
    // The pane closes the page it is asked to.
    QObject::connect(&model, &SettingsModel::detailBackRequestChanged, [&] { model.setDetailComponent(std::nullopt); });
    model.setQuery(u"lid"_s);
    model.setDetailComponent(u"keepAwake"_s);
    model.beginScreenPrompt(std::nullopt);
    model.beginScreenEditor(QUuid::createUuid());
    system.trusted = false;
    model.setOn(u"cleaningLock"_s, true);
    ASSERT_TRUE(permissions.setupPresented());

    QList<Step> walked;
    for (Step step = model.backStep(false); step != Step::none; step = model.backStep(false)) {
        walked.append(step);
        ASSERT_TRUE(model.stepBack(false));
        ASSERT_LT(walked.size(), 10);
    }
    EXPECT_EQ(walked, (QList<Step>{Step::setup, Step::sheet, Step::sheet, Step::detail, Step::search}));
    EXPECT_FALSE(permissions.setupPresented());
    EXPECT_FALSE(model.anyModalPresented());
    EXPECT_TRUE(model.query().isEmpty());
    EXPECT_FALSE(model.stepBack(false)) << "the top is left to whoever hosts the settings";

    // A search field with the keyboard is a level even while empty; another pane's top is the top, whatever the
    // catalogue holds; the tour is left by Escape, not walked.
    EXPECT_EQ(model.backStep(true), Step::search);
    model.setQuery(u"lid"_s);
    model.setDetailComponent(u"keepAwake"_s);
    model.setTab(u"general"_s);
    EXPECT_EQ(model.backStep(false), Step::none);
    model.setTab(u"components"_s);
    tourShown = true;
    EXPECT_EQ(model.backStep(false), Step::none);
    EXPECT_FALSE(model.stepBack(false));
    EXPECT_EQ(model.detailComponent(), u"keepAwake"_s);
}

TEST_F(SettingsModelTest, OnlyCatalogueIdsAreCountedOrShownAsDetail)
{
    model.setDetailComponent(u"noSuchThing"_s);
    EXPECT_FALSE(model.detailComponent());
    model.setDetailComponent(u"agentLight"_s);
    ASSERT_TRUE(model.detailDefinition());
    EXPECT_EQ(model.detailDefinition()->id, u"agentLight"_s);
    model.requestDetailBack();
    model.requestDetailBack();
    EXPECT_EQ(model.detailBackRequest(), 2);
}
