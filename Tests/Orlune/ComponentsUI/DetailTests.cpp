#include "Orlune/Components/Custom/ComponentPrompts.h"
#include "Orlune/Components/Custom/ComponentSpec.h"
#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Components/Engine/Catalog/ComponentDefaults.h"
#include "Orlune/ComponentsUI/Custom/MakeYourOwnSheetModel.h"
#include "Orlune/ComponentsUI/Detail/ComponentDetailModel.h"
#include "Orlune/ComponentsUI/Detail/ComponentOptionsModel.h"
#include "Orlune/ComponentsUI/Detail/ComponentTunable.h"
#include "Orlune/ComponentsUI/Detail/OptionPickers.h"
#include "Orlune/ComponentsUI/Permissions/PermissionsView.h"
#include "Orlune/Power/Lid/CloseSoundPlayer.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Tests/Orlune/Components/Engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

class DetailTest : public test::EngineTest {
protected:
    QVariantMap chip(const QString &componentID, const QString &token) const
    {
        for (const QVariant &chip : detail.chips(componentID))
            if (chip.toMap().value(u"token"_s) == token)
                return chip.toMap();
        return {};
    }

    SettingsModel settingsModel{{*engine, permissions}};
    ComponentDetailModel detail{{defaults, *engine, permissions, settingsModel}};
    PermissionsView view{clock, permissions};
};

} // namespace

TEST(ComponentTunable, ReadsClampedAndNeverWrites)
{
    UserDefaults defaults(QDir::homePath() + u"/prefs.json"_s);
    const auto wait = *ComponentTunable::forComponent(u"finishWorkThenSleep"_s);
    EXPECT_EQ(wait.value(defaults), 15);
    EXPECT_FALSE(defaults.contains(wait.key));
    defaults.set(wait.key, 500);
    EXPECT_EQ(wait.value(defaults), 240);
    EXPECT_EQ(defaults.integer(wait.key), 500);
    defaults.set(wait.key, u"15"_s);
    EXPECT_EQ(wait.value(defaults), 15);
    wait.setValue(defaults, 0);
    EXPECT_EQ(defaults.integer(wait.key), 1);

    defaults.set(wait.key, 17);
    const QList<std::int64_t> values = wait.domain(defaults).values();
    EXPECT_EQ(values.mid(0, 5), (QList<std::int64_t>{1, 5, 10, 15, 17}));
    EXPECT_EQ(values.back(), 240);
}

TEST(ComponentTunable, PlaceholdersFindOnlyTheirOwnOptions)
{
    EXPECT_EQ(ComponentTunable::forToken(u"{hours}"_s, u"finishJobsThenSleep"_s)->key,
              u"finishJobsThenSleep.maxHours"_s);
    EXPECT_FALSE(ComponentTunable::forToken(u"{hours}"_s, u"agentLight"_s));
    EXPECT_FALSE(ComponentTunable::forToken(u"{value}"_s, u"capsLock"_s));
    UserDefaults defaults(QDir::homePath() + u"/prefs.json"_s);
    const auto domain = [&](const QString &id) {
        return ComponentTunable::forComponent(id)->domain(defaults).values();
    };
    EXPECT_EQ(domain(u"fanBoost"_s), (QList<std::int64_t>{30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(domain(u"cleaningLock"_s).front(), 15);
    EXPECT_EQ(domain(u"cleaningLock"_s).size(), 20);
}

TEST_F(DetailTest, ChoiceChipsReadTheirFallbacksAndStoreAtOnce)
{
    EXPECT_EQ(chip(u"passwordAfterClose"_s, u"{display}"_s).value(u"selection"_s), false);
    EXPECT_EQ(chip(u"passwordAfterClose"_s, u"{timing}"_s).value(u"selection"_s), true);
    EXPECT_EQ(chip(u"alwaysOnPluggedIn"_s, u"{screen}"_s).value(u"selection"_s), false);
    EXPECT_EQ(chip(u"keepAwake"_s, u"{screen}"_s).value(u"selection"_s), true);
    const QVariantList options = chip(u"passwordAfterClose"_s, u"{display}"_s).value(u"options"_s).toList();
    EXPECT_EQ(options.first().toMap().value(u"label"_s), u"with no display connected"_s);

    detail.setChoice(u"passwordAfterClose.immediate"_s, false);
    EXPECT_EQ(defaults.boolean(u"passwordAfterClose.immediate"_s), false);
    EXPECT_EQ(chip(u"passwordAfterClose"_s, u"{timing}"_s).value(u"selection"_s), false);
}

TEST_F(DetailTest, RestoreDefaultsAppearsOnlyOnceSomethingDiffers)
{
    EXPECT_EQ(chip(u"fanBoost"_s, u"{value}"_s).value(u"value"_s).toInt(), 100);
    EXPECT_FALSE(detail.isModified(u"fanBoost"_s));
    detail.setValue(u"fanBoost"_s, u"{value}"_s, 80);
    EXPECT_TRUE(detail.isModified(u"fanBoost"_s));
    detail.restoreDefaults(u"fanBoost"_s);
    EXPECT_FALSE(detail.isModified(u"fanBoost"_s));
    const int stored = ComponentDefaults::keys(u"fanBoost"_s).value(u"fanBoost.percent"_s).toInt();
    EXPECT_EQ(defaults.integer(u"fanBoost.percent"_s), stored);
    EXPECT_EQ(chip(u"fanBoost"_s, u"{value}"_s).value(u"value"_s).toInt(), stored);
}

TEST_F(DetailTest, ASentenceWithoutChipsIsPlainTextWithoutItsPlaceholder)
{
    for (const ComponentDefinition &definition : ComponentCatalog::all()) {
        if (!detail.chips(definition.id).isEmpty())
            continue;
        EXPECT_FALSE(detail.plainSentence(definition.id).contains(u'{')) << definition.id.toStdString();
    }
}

TEST_F(DetailTest, StatusRowsSayWhatIsReadyAndWhatIsNot)
{
    EXPECT_TRUE(view.statusRows(u"agentLight"_s).isEmpty());
    system.trusted = false;
    permissions.previewInPanel(u"cleaningLock"_s, ComponentPermission::accessibility); // clears what is ready
    const QVariantList rows = view.statusRows(u"cleaningLock"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toMap().value(u"title"_s), u"Accessibility — setup required"_s);
    EXPECT_EQ(rows[0].toMap().value(u"granted"_s), false);
}

TEST_F(DetailTest, TheSetupLinksToTheSystemsSettingsOnlyWhereItHasSome)
{
    permissions.previewInPanel(u"armOnWiFi"_s, ComponentPermission::location);
    EXPECT_TRUE(view.setup().value(u"showsSettingsLink"_s).toBool());
    system.settingsPlace = false;
    EXPECT_FALSE(view.setup().value(u"showsSettingsLink"_s).toBool());
}

namespace {

class OptionsTest : public test::EngineTest {
protected:
    QVariantMap row(const QString &componentID, const QString &kind) const
    {
        for (const QVariant &row : options.rows(componentID))
            if (row.toMap().value(u"kind"_s) == kind)
                return row.toMap();
        return {};
    }

    CloseSoundPlayer closeSound{machine->soundOutput(), clock, defaults, QDir::homePath()};
    ComponentOptionsModel options{{defaults, *engine, closeSound}};
};

} // namespace

TEST_F(OptionsTest, WeekdaysAreStoredInOrderAndReadAgainAfterRestoreDefaults)
{
    EXPECT_EQ(options.scheduleDays(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    defaults.set(u"armOnSchedule.weekdays"_s, QJsonArray{2});
    options.setWeekday(5, true);
    options.setWeekday(1, true);
    EXPECT_EQ(defaults.value(u"armOnSchedule.weekdays"_s).toArray(), (QJsonArray{1, 2, 5}));
    defaults.set(u"armOnSchedule.weekdays"_s, QJsonArray{u"Mon"_s});
    EXPECT_EQ(options.scheduleDays().size(), 7);

    // Restore Defaults writes all seven days; the next toggle must start from them, not from an old copy.
    ComponentDefaults::restore(u"armOnSchedule"_s, defaults);
    options.setWeekday(7, false);
    EXPECT_EQ(defaults.value(u"armOnSchedule.weekdays"_s).toArray(), (QJsonArray{1, 2, 3, 4, 5, 6}));
}

TEST_F(OptionsTest, MenusShowTheirFallbacksAndComponentsWithoutEditorsShowNothing)
{
    EXPECT_EQ(row(u"sleepTimer"_s, u"menu"_s).value(u"selection"_s).toInt(), 30);
    EXPECT_EQ(row(u"keepAwake"_s, u"menu"_s).value(u"selection"_s).toInt(), 120);
    EXPECT_EQ(row(u"lidCloseSound"_s, u"sound"_s).value(u"selection"_s), u"shell"_s);
    EXPECT_EQ(row(u"armOnSchedule"_s, u"times"_s).value(u"start"_s), u"22:00"_s);
    EXPECT_TRUE(options.rows(u"homeServer"_s).isEmpty());
    EXPECT_FALSE(options.rows(u"fanBoost"_s).isEmpty());
}

TEST_F(OptionsTest, ANewKeepAwakeDurationRestartsItOnlyWhileItIsOnAndItsRowIsShown)
{
    options.follow(u"keepAwake"_s);
    options.choose(u"keepAwake.minutes"_s, 60);
    EXPECT_EQ(defaults.integer(u"keepAwake.minutes"_s), 60);
    EXPECT_FALSE(engine->isKeepingAwake());
    enable({u"keepAwake"_s});
    options.choose(u"keepAwake.minutes"_s, 0);
    pass(3h);
    EXPECT_TRUE(engine->isKeepingAwake()) << "restarted without a deadline";

    options.unfollow(u"keepAwake"_s);
    options.choose(u"keepAwake.minutes"_s, 60); // with the page closed only the key changes
    pass(2h);
    EXPECT_TRUE(engine->isKeepingAwake());
}

TEST(OptionPickers, LongNamesAreShortenedByCharactersForMenus)
{
    const struct {
        QString name;
        QString label;
    } cases[] = {
        {u"Home"_s, u"Home"_s},
        {u"Twenty-two characters"_s, u"Twenty-two characters"_s},
        {u"Twenty-three characters"_s, u"Twenty-three c…acters"_s},
        // A flag is one character, so it is neither split nor counted twice.
        {u"\U0001F1EB\U0001F1F7 Le réseau du troisième étage"_s, u"\U0001F1EB\U0001F1F7 Le réseau du… étage"_s},
    };
    for (const auto &[name, label] : cases)
        EXPECT_EQ(OptionPickers::menuLabel(name), label) << name;
}

TEST(ComponentSpec, AnAppIsNamedByTheInstalledOneWithThatIdOrByItsId)
{
    const QList<platform::Applications::Installed> installed{{u"dev.zed.Zed"_s, u"Zed.app"_s},
                                                             {u"org.example.Editor"_s, u"Editor"_s}};
    EXPECT_EQ(ComponentSpec::appName(u"dev.zed.Zed"_s, installed), u"Zed"_s);
    EXPECT_EQ(ComponentSpec::appName(u"org.example.Editor"_s, installed), u"Editor"_s);
    EXPECT_EQ(ComponentSpec::appName(u"gone.app.id"_s, installed), u"gone.app.id"_s);
}

TEST_F(DetailTest, WhileTheTourShowsMakeYourOwnItsCopyButtonCopiesNothing)
{
    ComponentStore store{QDir::homePath() + u"/support"_s, defaults, clock};
    QStringList pasted;
    store.setPasteboard([&](const QString &text) { pasted.append(text); });
    bool touring = true;
    MakeYourOwnSheetModel sheet(store, clock, [&] { return touring; });
    EXPECT_FALSE(sheet.takesFocus());
    sheet.copy();
    EXPECT_TRUE(pasted.isEmpty());
    EXPECT_EQ(sheet.copyLabel(), u"Copy prompt"_s);

    touring = false;
    sheet.copy();
    EXPECT_EQ(pasted, QStringList{ComponentPrompts::newComponent()});
    EXPECT_EQ(sheet.copyLabel(), u"Copied"_s);
    // Closed while it says so, the next showing starts afresh, and the old reset does nothing later.
    sheet.closed();
    EXPECT_EQ(sheet.copyLabel(), u"Copy prompt"_s);
    sheet.copy();
    clock.advance(1.9s);
    EXPECT_EQ(sheet.copyLabel(), u"Copied"_s);
    clock.advance(0.2s);
    EXPECT_EQ(sheet.copyLabel(), u"Copy prompt"_s);
}
