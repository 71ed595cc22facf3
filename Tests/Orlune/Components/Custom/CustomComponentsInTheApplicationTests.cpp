#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Tests/Support/App/ApplicationTest.h"

#include <QDir>
#include <QTemporaryDir>

namespace orlune::test {

namespace {

const QByteArray chargerComponent = R"({"format": 1, "id": "on-charger", "name": "On Charger",
    "tagline": "Holds the Mac awake on the charger", "description": "Holds the Mac awake while it charges.",
    "rules": [{"keepAwakeWhile": "onCharger"}]})";

QString componentFolder(const QString &id)
{
    return supportPath(u"Components/components/"_s + id);
}

} // namespace

/// With no built-in component switched on, so that only the custom ones hold the Mac awake.
class CustomComponentsInTheApplication : public ApplicationTest {
protected:
    CustomComponentsInTheApplication() { defaults.setStrings(u"enabledComponentIDs"_s, {}); }
};

TEST_F(CustomComponentsInTheApplication, ALaunchInstallsTheKitAndLoadsTheStarters)
{
    launch();
    EXPECT_EQ(readFile(supportPath(u"Components/.kit-version"_s)), "4");
    EXPECT_TRUE(QFileInfo(supportPath(u"Components/bin/orlune-component"_s)).isExecutable());
    EXPECT_TRUE(logged(u"component kit installed (version 4)"_s));
    const ComponentStore &store = *app->componentStore;
    EXPECT_EQ(store.components().size(), 3);
    EXPECT_TRUE(store.errors().isEmpty());
    EXPECT_EQ(json(readFile(componentFolder(u"night-shift/.status.json"_s))).value(u"state"), u"loaded"_s);
    EXPECT_TRUE(
        std::ranges::none_of(store.components(), [&](const ComponentSpec &c) { return store.isEnabled(c.id); }));
}

TEST_F(CustomComponentsInTheApplication, PicksUpANewFolderAndHoldsOnceSwitchedOn)
{
    launch();
    writeFile(componentFolder(u"on-charger/component.json"_s), chargerComponent);
    clock.advance(2s);
    EXPECT_EQ(json(readFile(componentFolder(u"on-charger/.status.json"_s))),
              json(R"({"state": "loaded", "name": "On Charger"})"));
    clock.advance(2s);
    EXPECT_FALSE(app->power->isArmed()) << "not before the user switches it on";

    app->componentStore->setEnabled(u"on-charger"_s, true);
    clock.advance(2s);
    EXPECT_TRUE(app->power->isAutomaticOwner(u"custom:on-charger"_s));
    mac.change(u"onBattery"_s, true);
    clock.advance(2s);
    EXPECT_FALSE(app->power->isArmed());
    mac.change(u"onBattery"_s, false);
    clock.advance(2s);
    EXPECT_TRUE(app->power->isArmed());

    quit();
    EXPECT_FALSE(app->power->isArmed());
    EXPECT_TRUE(logged(u"disarmed (component disabled or reloaded)"_s));
}

TEST_F(CustomComponentsInTheApplication, ImportsAndRemovesByUrlAlsoUnderTheOldNames)
{
    launch();
    QTemporaryDir outside;
    writeFile(outside.filePath(u"on-charger/component.json"_s), chargerComponent);

    open(u"orlune://importcomponent?path="_s
         + QString::fromUtf8(QUrl::toPercentEncoding(outside.filePath(u"on-charger"_s))));
    EXPECT_TRUE(logged(u"imported component on-charger"_s));
    EXPECT_TRUE(QFileInfo::exists(componentFolder(u"on-charger/component.json"_s)));
    open(u"orlune://removemodule?id=on-charger"_s);
    EXPECT_TRUE(logged(u"removed component on-charger"_s));
    EXPECT_FALSE(QFileInfo::exists(componentFolder(u"on-charger"_s)));

    open(u"orlune://importmodule?path="_s
         + QString::fromUtf8(QUrl::toPercentEncoding(outside.filePath(u"on-charger"_s))));
    EXPECT_TRUE(QFileInfo::exists(componentFolder(u"on-charger/component.json"_s)));
    open(u"orlune://removecomponent?id="_s);
    open(u"orlune://removecomponent?id=..%2Fx"_s);
    EXPECT_TRUE(logged(u"remove refused: invalid component folder"_s));
    open(u"orlune://removecomponent?id=on-charger"_s);
    EXPECT_FALSE(QFileInfo::exists(componentFolder(u"on-charger"_s)));
}

} // namespace orlune::test
