#include "Orlune/App/UrlCommands.h"
#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Settings/Model/SettingsModel.h"

#include "Orlune/App/AppState.h"
#include "Orlune/App/Application.h"
#include "Orlune/App/CommandUrl.h"
#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Components/Engine/Neighbours/SettingsSurface.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Lid/CloseSoundPlayer.h"
#include "Orlune/Support/Diagnostics.h"
#include "Platform/Machine.h"
#include "Platform/Words.h"
#include "Shared/Foundation/Text.h"

#include <QDir>

#include <algorithm>

namespace orlune {

namespace {

struct Command {
    QStringView word;
    void (*perform)(Application &app, const CommandUrl &url);
};

// What comes from outside arms until it is told otherwise, so it outlasts the next opening of the lid.
void arm(Application &app, const CommandUrl &)
{
    app.power->arm(u"url"_s, ArmSessionLifetime::persistent);
}

void disarm(Application &app, const CommandUrl &)
{
    app.power->disarm(u"you"_s);
}

void toggle(Application &app, const CommandUrl &)
{
    app.power->toggle(u"url"_s, ArmSessionLifetime::persistent);
}

void status(Application &app, const CommandUrl &)
{
    // The README sends users here to read what the menu says.
    Diagnostics::log(u"status: "_s + app.machine.words().say(app.power->statusLine()));
}

// A preview plays even with the close sound switched off.
void testSound(Application &app, const CommandUrl &)
{
    const bool played = app.closeSound->play(true);
    Diagnostics::log(u"test sound requested: played="_s + Text::fromBool(played));
}

/// The value of the first item of that name, when it has one.
std::optional<QString> nonEmptyParameter(const CommandUrl &url, QStringView name)
{
    std::optional<QString> value = url.parameter(name);
    return value && !value->isEmpty() ? value : std::nullopt;
}

void importComponent(Application &app, const CommandUrl &url)
{
    if (const std::optional<QString> path = nonEmptyParameter(url, u"path"))
        app.componentStore->importComponent(QDir::cleanPath(QDir::current().absoluteFilePath(*path)));
}

void removeComponent(Application &app, const CommandUrl &url)
{
    if (const std::optional<QString> id = nonEmptyParameter(url, u"id"))
        app.componentStore->remove(*id);
}

void selfTest(Application &app, const CommandUrl &)
{
    (void)app.components->engine->runSelfTest();
}

// Only "0" switches off: "false" or "no" switch on, as does a missing value.
void set(Application &app, const CommandUrl &url)
{
    const std::optional<QString> id = url.componentParameter();
    if (!id)
        return;
    const bool on = url.parameter(u"on").value_or(u"1"_s) != u"0";
    app.components->engine->setEnabled(*id, on);
    app.settings->refresh();
}

/// Tab words of older releases and of the menu, in lower case; any other word passes as it was given.
QString normalizedSettingsTab(const QString &tab)
{
    const QString lower = tab.toLower();
    if (lower == u"components" || lower == u"modules")
        return u"components"_s;
    if (lower == u"license")
        return u"about"_s;
    return tab;
}

void settings(Application &app, const CommandUrl &url)
{
    SettingsModel &model = *app.settings;
    // The search exactly as given: "q=" empties it.
    const std::optional<QString> query = url.parameter(u"q");
    if (query)
        model.setQuery(*query);
    if (url.parameter(u"make") == u"1"_s)
        model.setShowMakeYourOwnAtLaunch(true);
    if (const std::optional<QString> id = url.componentParameter(); id && ComponentCatalog::definition(*id)) {
        model.setSelectedComponent(*id);
        model.setDetailComponent(*id);
    } else if (query) {
        // A search is asked for to be seen: the page open over the catalogue would hide its results.
        model.setDetailComponent(std::nullopt);
        model.setSelectedComponent(std::nullopt);
    }
    model.openSettings(normalizedSettingsTab(nonEmptyParameter(url, u"tab").value_or(u"general"_s)));
}

const std::initializer_list<Command> commands{
    {u"arm", arm},
    {u"disarm", disarm},
    {u"toggle", toggle},
    {u"status", status},
    {u"testsound", testSound},
    {u"importcomponent", importComponent},
    {u"importmodule", importComponent},
    {u"removecomponent", removeComponent},
    {u"removemodule", removeComponent},
    {u"selftest", selfTest},
    {u"set", set},
    {u"settings", settings},
};

} // namespace

void UrlCommands::handle(const QStringList &urls)
{
    for (const QString &text : urls) {
        const CommandUrl url(text);
        Diagnostics::log(u"url command: "_s + url.word());
        perform(url);
        if (url.word() == u"testsound")
            return;
        m_app.appState->refreshFromEngine();
    }
}

void UrlCommands::perform(const CommandUrl &url)
{
    const auto *command = std::ranges::find(commands, QStringView(url.word()), &Command::word);
    if (command == commands.end())
        Diagnostics::log(u"unknown url command: "_s + url.word());
    else
        command->perform(m_app, url);
}

} // namespace orlune
