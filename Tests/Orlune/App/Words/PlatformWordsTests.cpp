#include "Orlune/App/AppDelegate.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermission.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/Guide/HighlightTourStep.h"
#include "Orlune/Guide/Tour.h"
#include "Orlune/Panel/MenuBarController.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsQml.h"
#include "Orlune/Support/Diagnostics.h"
#include "Platform/Linux/LinuxMachine.h"
#include "Platform/Linux/Words/LinuxWords.h"
#include "Tests/Support/App/ApplicationTest.h"

#include <QJSValue>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>

namespace orlune::test {

namespace {

enum class Platform { simulatedMac, linuxDesktop };

/// One text as a user reads it: on the simulated Mac as it stands, on Linux in that desktop's words.
struct Saying {
    QString mac;
    QString onLinux;
};

// Where the texts were seen naming a Mac on Linux: the menu, the panes, a card's menu, a page's hint, the tour, a
// notification, a starter component.
const std::vector<Saying> sayings{
    {u"Off. Closing the lid sleeps your Mac."_s, u"Off. Closing the lid sleeps your computer."_s},
    {u"Choose what your Mac does next."_s, u"Choose what your computer does next."_s},
    {u"It keeps your Mac awake with the lid closed, so long downloads, renders, builds and agent sessions keep running "
     u"while the machine stays shut."_s,
     u"It keeps your computer awake with the lid closed, so long downloads, renders, builds and agent sessions keep "
     u"running while the machine stays shut."_s},
    {u"Delete Orlune from this Mac"_s, u"Delete Orlune from this computer"_s},
    {u"Removes the helper, watchdog, login items, macOS permissions, settings and data, then moves Orlune to the "
     u"Trash."_s,
     u"Removes the helper, watchdog, autostart entries, settings and data, then moves Orlune to the Trash."_s},
    {u"Every helper component shares this one installation. macOS asks for your administrator password once; no "
     u"Apple ID is required."_s,
     u"Every helper component shares this one installation. The system asks for your administrator password once; "
     u"no online account is required."_s},
    {u"Reveal in Finder"_s, u"Show in File Manager"_s},
    {u"Let your agents finish, then let your Mac sleep."_s, u"Let your agents finish, then let your computer sleep."_s},
    {u"While the lid is closed, your Mac stays awake until the agents finish, then sleeps."_s,
     u"While the lid is closed, your computer stays awake until the agents finish, then sleeps."_s},
    {u"Needs the Orlune Helper. Choose Set Up; macOS asks for your administrator password once. No Apple ID is "
     u"required."_s,
     u"Needs the Orlune Helper. Choose Set Up; the system asks for your administrator password once. No online "
     u"account is required."_s},
    {u"Your Mac is awake with the lid closed and Orlune is off. If it is in a bag, it will not sleep."_s,
     u"Your computer is awake with the lid closed and Orlune is off. If it is in a bag, it will not sleep."_s},
    {u"Lets the Mac sleep before the battery runs flat"_s, u"Lets the computer sleep before the battery runs flat"_s},
    {u"This tour points at the real controls; it won't arm your Mac or turn anything on."_s,
     u"This tour points at the real controls; it won't arm your computer or turn anything on."_s},
    {u"status: Off. Closing the lid sleeps your Mac."_s, u"status: Off. Closing the lid sleeps your computer."_s},
    {u"See what your agents are doing from the menu bar."_s, u"See what your agents are doing from the tray."_s},
    {u"Holds the power assertions that stop lid-close sleep"_s,
     u"Holds the logind inhibitor locks that stop lid-close sleep"_s},
    {u"relaunch agent: awaiting approval in System Settings > Login Items; running without relaunch protection "
     u"(component enablement changed). macOS asks you once to allow Orlune in Login Items."_s,
     u"relaunch agent: autostart entry switched off in the desktop's session and startup settings; running without "
     u"relaunch protection (component enablement changed). Orlune leaves it off until you switch it on there again."_s},
};

/// What only a Mac's setup offers: the app to drag into the Accessibility list of its settings, and the button that
/// opens that list.
const QStringList macOnly{u"Drag Orlune into Accessibility"_s, u"Show Orlune in Finder"_s, u"Open Accessibility"_s};

/// What names a Mac, its programs or its own facilities; "MacBook" is a word of its own, and so is the Shortcuts
/// folder.
const QRegularExpression macWords(
    u"\\bMac\\b|\\bmacOS\\b|\\bFinder\\b|\\bApple ID\\b|\\b[Mm]enu[ -]bar\\b|\\bTouch ID\\b|\\bApple Watch\\b|\\bPower Nap\\b|"
    u"\\bLocation Services\\b|\\bAllow Location\\b|\\bSystem Settings\\b|\\b[Ll]ogin [Ii]tems?\\b|\\bPrivacy & Security\\b|"
    u"\\bDrag Orlune\\b|\\bOpen Accessibility\\b|\\b[Pp]ower assertions?\\b|"
    u"\\bShortcut\\b|\\bbundle id|\\bpmset\\b|AppleSMC|\\blsof\\b"_s);

/// Every text held by the object's properties, lists of texts and lists of {text} included.
void addTexts(const QVariant &value, QStringList &texts)
{
    // A function, such as a binding handed to a view that is made later, says nothing itself.
    if (value.canConvert<QJSValue>() && value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().isCallable() ? void() : addTexts(value.value<QJSValue>().toVariant(), texts);
    if (value.metaType() == QMetaType::fromType<QString>())
        texts.append(value.toString());
    else if (value.metaType() == QMetaType::fromType<QVariantList>()
             || value.metaType() == QMetaType::fromType<QStringList>())
        for (const QVariant &each : value.toList())
            addTexts(each, texts);
    else if (value.metaType() == QMetaType::fromType<QVariantMap>())
        for (const QVariant &each : value.toMap())
            addTexts(each, texts);
}

void addTexts(QObject *object, QSet<QObject *> &seen, QStringList &texts)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        addTexts(meta->property(i).read(object), texts);
    for (QObject *child : object->children())
        addTexts(child, seen, texts);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            addTexts(child, seen, texts);
}

/// The whole application on a fresh home, on a machine that speaks the platform's words.
class PlatformWords : public ApplicationTest, public ::testing::WithParamInterface<Platform> {
protected:
    PlatformWords()
    {
        if (GetParam() == Platform::linuxDesktop) {
            words = platform::linuxWords();
            facilities = platform::linuxFacilities;
        }
        // Only the component whose warning is looked for, so that nothing arms when the lid closes.
        defaults.setStrings(u"enabledComponentIDs"_s, {u"bagCheck"_s});
    }

    FluidOpen &panel() { return delegate->menuBar()->panel(); }

    /// What the panel's settings hold now, shown or about to be.
    void readSettings(QStringList &texts)
    {
        clock.settle();
        QCoreApplication::processEvents();
        QSet<QObject *> seen;
        addTexts(panel().debugPanelWindow()->contentItem(), seen, texts);
    }

    /// Every text the application has for its user: the menu, each pane and page, the tour, the notifications.
    QStringList everythingSaid()
    {
        QStringList texts;
        for (const MenuItem &item : delegate->menuBar()->menu())
            texts.append(item.title);
        panel().showSettings(settingsViewUrl());
        for (const QString &tab : {u"components"_s, u"general"_s, u"about"_s}) {
            app->settings->setTab(tab);
            readSettings(texts);
        }
        app->settings->setTab(u"components"_s);
        for (const ComponentDefinition &component : ComponentCatalog::all()) {
            app->settings->setSelectedComponent(component.id);
            app->settings->setDetailComponent(component.id);
            readSettings(texts);
        }
        app->settings->setDetailComponent(std::nullopt);
        for (const ComponentDefinition &component : ComponentCatalog::all()) {
            for (const ComponentPermissionRequirement &requirement :
                 ComponentPermissionPolicy::requirements(component.id)) {
                app->components->permissions->previewInPanel(component.id, requirement.permission);
                readSettings(texts);
            }
        }
        app->components->permissions->cancel();
        app->tour->coordinator.showOnboarding(true);
        for (qsizetype step = 0; step < HighlightTourStep::count; ++step) {
            readSettings(texts);
            app->tour->coordinator.next();
        }
        app->tour->coordinator.dismiss();

        // A minute in the bag counts from the engine's first tick with the lid closed.
        mac.change(u"lidClosed"_s, true);
        clock.advance(2s);
        clock.advance(61s);
        EXPECT_TRUE(eventually([&] { return !mac.effects(u"notification.post"_s).isEmpty(); }));
        for (const QJsonObject &posted : mac.effects(u"notification.post"_s))
            texts << posted[u"title"].toString() << posted[u"body"].toString();

        // The README sends users to the log for what the menu says.
        open(u"orlune://status"_s);
        Diagnostics::drain();
        texts << logMessages().filter(QRegularExpression(u"^status: "_s));

        // A login item that the user switched off, as Home Server finds it.
        mac.change(u"loginItemNeedsApproval"_s, true);
        app->settings->setOn(u"homeServer"_s, true);
        clock.settle();
        Diagnostics::drain();
        texts << logMessages().filter(QRegularExpression(u"^relaunch agent: "_s));
        texts.removeDuplicates();
        return texts;
    }
};

} // namespace

TEST_P(PlatformWords, TheTextsNameTheMachineAsItsPlatformDoes)
{
    launch();
    const QStringList texts = everythingSaid();
    const QString all = texts.join(u'\n');
    for (const Saying &saying : sayings) {
        const QString &expected = GetParam() == Platform::linuxDesktop ? saying.onLinux : saying.mac;
        EXPECT_TRUE(texts.contains(expected) || all.contains(expected)) << expected.toStdString();
    }

    for (const QString &text : macOnly)
        EXPECT_EQ(texts.contains(words.value_or(platform::Words()).say(text)), GetParam() != Platform::linuxDesktop)
            << text.toStdString();

    // The search finds what the cards say.
    app->settings->setQuery(GetParam() == Platform::linuxDesktop ? u"let your computer sleep"_s
                                                                 : u"let your Mac sleep"_s);
    const auto found = app->settings->components(ComponentCategory::agents);
    EXPECT_TRUE(
        std::ranges::any_of(found, [](const ComponentDefinition *d) { return d->id == u"finishWorkThenSleep"; }));

    if (GetParam() != Platform::linuxDesktop)
        return;
    for (const QString &text : texts)
        EXPECT_FALSE(macWords.match(text).hasMatch()) << text.toStdString();
}

TEST_P(PlatformWords, HardwareThatTheMachineLacksMakesItsComponentsUnsupported)
{
    const bool onLinux = GetParam() == Platform::linuxDesktop;
    launch();
    const QStringList hardwareBound{u"fanBoost"_s, u"passwordAfterClose"_s, u"sleepMeansSleep"_s,
                                    u"stayOffWhenOpened"_s};
    panel().showSettings(settingsViewUrl());
    for (const QString &id : hardwareBound) {
        const ComponentDefinition &component = *ComponentCatalog::definition(id);
        EXPECT_EQ(app->settings->definition(id).value(u"tagline"_s).toString(),
                  onLinux ? u"Unsupported on this computer."_s : component.tagline);

        // Opening the page asks for no setup, and the page says why instead of offering the helper.
        open(u"orlune://settings?tab=components&component="_s + id);
        QStringList page;
        readSettings(page);
        EXPECT_EQ(page.filter(u"Unsupported: "_s).value(0),
                  onLinux ? u"Unsupported: "_s + app->components->engine->capability(id).reason + u'.' : QString())
            << id.toStdString();
        EXPECT_EQ(page.filter(u"Needs the Orlune Helper"_s).isEmpty(), onLinux) << id.toStdString();
        EXPECT_EQ(page.filter(u"Orlune Helper — "_s).isEmpty(), onLinux) << id.toStdString();
        EXPECT_FALSE(app->components->permissions->setupPresented() && onLinux) << id.toStdString();
        app->components->permissions->cancel();
    }

    // The switch: on Linux it refuses and says why, where the simulated Mac offers to install the helper.
    app->settings->setOn(u"fanBoost"_s, true);
    clock.settle();
    EXPECT_FALSE(app->components->engine->isEnabled(u"fanBoost"_s));
    EXPECT_EQ(app->components->permissions->setupPresented(), !onLinux);
    QStringList shown;
    readSettings(shown);
    EXPECT_EQ(shown.contains(u"Install Helper"_s), !onLinux);
    if (onLinux) {
        Diagnostics::drain();
        EXPECT_TRUE(
            loggedStarting(u"component fanBoost cannot be enabled: this computer offers no control of its fans"_s));
    }

    const QString report = app->components->engine->runSelfTest();
    EXPECT_EQ(report.section(u'\n', 2, 2),
              onLinux ? u"IMPLEMENTED 21 | PARTIAL 4 | PROTECTED/MANUAL-ONLY 2 | UNSUPPORTED 4"_s
                      : u"IMPLEMENTED 22 | PARTIAL 7 | PROTECTED/MANUAL-ONLY 2 | UNSUPPORTED 0"_s);
    for (const QString &id : hardwareBound)
        EXPECT_EQ(report.contains(id + u" [on] — UNSUPPORTED: "_s) || report.contains(id + u" [off] — UNSUPPORTED: "_s),
                  onLinux)
            << id.toStdString();
    if (!onLinux)
        return;
    EXPECT_FALSE(macWords.match(report).hasMatch()) << report.toStdString();
    EXPECT_TRUE(
        report.contains(u"lidCloseSound [off] — IMPLEMENTED: one sound per close while armed, played as the lid "
                        u"switch reports the close"_s));
}

INSTANTIATE_TEST_SUITE_P(Platforms, PlatformWords, ::testing::Values(Platform::simulatedMac, Platform::linuxDesktop),
                         [](const auto &info) {
                             return info.param == Platform::linuxDesktop ? "OnLinux" : "OnTheSimulatedMac";
                         });

} // namespace orlune::test
