#include "Orlune/App/UrlCommands.h"

#include "Orlune/App/Application.h"
#include "Orlune/App/CommandUrl.h"
#include "Orlune/Power/CloseSoundPlayer.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

#include <algorithm>

namespace orlune {

namespace {

struct Command {
    QStringView word;
    void (*perform)(Application &app, const CommandUrl &url);
};

// A preview plays even with the close sound switched off.
void testSound(Application &app, const CommandUrl &)
{
    const bool played = app.closeSound->play(true);
    Diagnostics::log(u"test sound requested: played="_s + Text::fromBool(played));
}

const std::initializer_list<Command> commands{
    {u"testsound", testSound},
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
