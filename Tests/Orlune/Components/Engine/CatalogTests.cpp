#include "Orlune/Components/Engine/Catalog/ComponentCapabilityPolicy.h"
#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Components/Engine/Catalog/ComponentDefaults.h"
#include "Orlune/Support/UserDefaults.h"
#include "Tests/Support/Testing.h"

#include <QTemporaryDir>

namespace orlune::test {

TEST(ComponentCatalog, HoldsEachComponentOnceGroupedInCategoryOrder)
{
    const auto all = ComponentCatalog::all();
    ASSERT_EQ(all.size(), 31u);
    QSet<QString> ids;
    std::vector<ComponentCategory> runs;
    for (const ComponentDefinition &definition : all) {
        ids.insert(definition.id);
        EXPECT_EQ(definition.icon, definition.id);
        if (runs.empty() || runs.back() != definition.category)
            runs.push_back(definition.category);
    }
    EXPECT_EQ(ids.size(), 31);
    EXPECT_THAT(runs, ::testing::ElementsAreArray(ComponentCategories::allCases));
    EXPECT_EQ(ComponentCapabilityPolicy::shipped().registeredIDs(), ids);
}

TEST(ComponentCatalog, LooksUpExactIdsOnly)
{
    const ComponentDefinition *fanBoost = ComponentCatalog::definition(u"fanBoost"_s);
    ASSERT_TRUE(fanBoost);
    EXPECT_EQ(fanBoost->name, u"Fan Boost"_s);
    EXPECT_EQ(fanBoost->category, ComponentCategory::power);
    EXPECT_TRUE(fanBoost->needsHelper);
    for (const QString &id : {u"FanBoost"_s, u""_s, u"custom:fanBoost"_s})
        EXPECT_FALSE(ComponentCatalog::definition(id)) << id;

    EXPECT_EQ(ComponentCategories::fromRawValue(u"POWER"_s), ComponentCategory::power);
    EXPECT_EQ(ComponentCategories::fromRawValue(u"power"_s), std::nullopt);

    const ComponentDefinition renamed{u"fanBoost"_s, u"Other"_s, {}, {}, ComponentCategory::agents, {}, false};
    EXPECT_EQ(renamed, *fanBoost);
    EXPECT_EQ(qHash(renamed), qHash(*fanBoost));
}

TEST(ComponentCatalog, TheHelperComponentsAndTheProtectedOnesAreTwoSets)
{
    QSet<QString> needingHelper;
    for (const ComponentDefinition &definition : ComponentCatalog::all()) {
        if (definition.needsHelper)
            needingHelper.insert(definition.id);
    }
    EXPECT_EQ(needingHelper,
              (QSet<QString>{u"sleepUntilReset"_s, u"passwordAfterClose"_s, u"lowPowerWhileClosed"_s,
                             u"sleepMeansSleep"_s, u"stayOffWhenOpened"_s, u"fanBoost"_s}));
    EXPECT_FALSE(needingHelper.contains(u"homeServer"_s));
}

TEST(ComponentCapabilityPolicy, KnowsEveryComponentAndExplainsTheRest)
{
    const auto &table = ComponentCapabilityPolicy::shipped();
    EXPECT_TRUE(table.duplicateIDs().isEmpty());
    EXPECT_EQ(table.capability(u"keepAwake"_s).status, ComponentCapabilityStatus::protectedManualOnly);
    const ComponentCapability custom = table.capability(u"custom:x"_s);
    EXPECT_EQ(custom,
              (ComponentCapability{u"custom:x"_s, ComponentCapabilityStatus::unsupported,
                                   u"no capability entry is registered for this component"_s}));
    EXPECT_EQ(ComponentCapabilityStatuses::fromRawValue(u"Partial"_s), std::nullopt);
    EXPECT_EQ(ComponentCapabilityStatuses::fromRawValue(u"protectedManualOnly"_s),
              ComponentCapabilityStatus::protectedManualOnly);

    const ComponentCapabilityTable twice({{u"a"_s, ComponentCapabilityStatus::partial, u"first"_s},
                                          {u"b"_s, ComponentCapabilityStatus::implemented, u""_s},
                                          {u"a"_s, ComponentCapabilityStatus::implemented, u"second"_s}});
    EXPECT_EQ(twice.capability(u"a"_s).reason, u"first"_s);
    EXPECT_EQ(twice.duplicateIDs(), QStringList{u"a"_s});
}

TEST(ComponentCapabilityPolicy, AMachineWithoutAFacilityChangesOnlyTheRowsThatRelyOnIt)
{
    const auto &shipped = ComponentCapabilityPolicy::shipped();
    EXPECT_EQ(ComponentCapabilityPolicy::onMachine(platform::Facilities::all()).entries(), shipped.entries());

    const ComponentCapabilityTable fanless =
        ComponentCapabilityPolicy::onMachine(platform::Facilities::all().without({platform::Facility::fans}));
    ASSERT_EQ(fanless.entries().size(), shipped.entries().size());
    for (size_t row = 0; row < shipped.entries().size(); ++row) {
        const ComponentCapability &was = shipped.entries()[row];
        const ComponentCapability &is = fanless.entries()[row];
        EXPECT_EQ(is.componentID, was.componentID);
        EXPECT_EQ(is == was, was.componentID != u"fanBoost") << was.componentID.toStdString();
    }
    EXPECT_EQ(fanless.capability(u"fanBoost"_s).status, ComponentCapabilityStatus::unsupported);

    // Without a hinge sensor the close sound still plays, from the lid switch.
    const ComponentCapability sound =
        ComponentCapabilityPolicy::onMachine(platform::Facilities::all().without({platform::Facility::hingeAngle}))
            .capability(u"lidCloseSound"_s);
    EXPECT_EQ(sound.status, ComponentCapabilityStatus::implemented);
    EXPECT_FALSE(sound.reason.contains(u"30 degrees"_s));
}

class ComponentDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(u"defaults.json"_s)};
};

TEST_F(ComponentDefaultsTest, AStoredOptionCountsAsModifiedOnlyWhenItDiffersInValueOrKind)
{
    EXPECT_FALSE(ComponentDefaults::isModified(u"fanBoost"_s, defaults));
    struct Case {
        const char *key;
        QJsonValue stored;
        bool modified;
    };
    const Case cases[]{
        {"fanBoost.percent", 100, false},
        {"fanBoost.percent", 70, true},
        {"armOnSchedule.weekdays", QJsonArray{1, 2, 3, 4, 5, 6, 7}, false},
        {"armOnSchedule.weekdays", QJsonArray{2, 3, 4, 5, 6}, true},
        {"armOnSchedule.weekdays", QJsonArray{7, 1, 2, 3, 4, 5, 6}, true},
        {"batteryBudget.percent", u"15"_s, true},
        {"agentNotifications.sound", true, false},
        {"agentNotifications.sound", 1, true},
        {"armWhenDriveConnects.volumeIDs", QJsonArray{}, false},
    };
    for (const Case &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const QString component = key.section(u'.', 0, 0);
        defaults.set(key, c.stored);
        EXPECT_EQ(ComponentDefaults::isModified(component, defaults), c.modified) << c.key;
        defaults.remove(key);
    }
}

TEST_F(ComponentDefaultsTest, RestoreStoresEveryKeyOfTheComponentAndNothingForOthers)
{
    defaults.set(u"lidShortcuts.open"_s, u"Lights"_s);
    ComponentDefaults::restore(u"lidShortcuts"_s, defaults);
    EXPECT_EQ(defaults.string(u"lidShortcuts.open"_s), u""_s);
    EXPECT_EQ(defaults.string(u"lidShortcuts.close"_s), u""_s);
    EXPECT_FALSE(ComponentDefaults::isModified(u"lidShortcuts"_s, defaults));

    ComponentDefaults::restore(u"agentStatus"_s, defaults);
    ComponentDefaults::restore(u"custom:abc"_s, defaults);
    EXPECT_EQ(defaults.keys().size(), 2);
    EXPECT_TRUE(ComponentDefaults::keys(u"agentStatus"_s).isEmpty());
    EXPECT_EQ(ComponentDefaults::keys(u"lidCloseSound"_s).keys(), QStringList{u"lidCloseSoundName"_s});
}

} // namespace orlune::test
