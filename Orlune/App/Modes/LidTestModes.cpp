#include "Orlune/App/Modes/LidTestModes.h"

#include "Orlune/App/Application.h"
#include "Orlune/Power/Lid/CloseSoundPlayer.h"
#include "Platform/Input/InputBlocker.h"
#include "Platform/Machine.h"
#include "Platform/Session/Permissions.h"
#include "Platform/Sound/AudioOutput.h"
#include "Platform/Words.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/Console.h"
#include "Shared/Foundation/TaskScope.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

constexpr Seconds listeningTime = 0.2s;
constexpr Seconds afterSound = 0.25s;

std::optional<bool> outputMuted(platform::AudioOutput &output)
{
    const auto device = output.defaultDevice();
    return device ? output.isMuted(*device) : std::nullopt;
}

} // namespace

QCoro::Task<int> testInputTap(Application &app, QStringList)
{
    if (!app.machine.permissions().isAccessibilityTrusted()) {
        Console::print(u"Input tap unavailable: Orlune does not have Accessibility access."_s);
        co_return 2;
    }
    TaskScope tasks(app.clock);
    switch (app.machine.inputBlocker().checkListening()) {
    case platform::InputBlocker::ListenCheck::refused:
        Console::print(app.machine.words().say(u"Input tap creation was refused by macOS."_s));
        co_return 1;
    case platform::InputBlocker::ListenCheck::inactive:
        Console::print(u"Input tap did not become active."_s);
        co_return 1;
    case platform::InputBlocker::ListenCheck::works:
        break;
    }
    co_await tasks.sleep(listeningTime);
    Console::print(u"PASS: Accessibility input-tap creation and activation work; listen-only, no input was blocked."_s);
    co_return 0;
}

QCoro::Task<int> testCloseSound(Application &app, QStringList)
{
    TaskScope tasks(app.clock);
    CloseSoundPlayer &player = *app.closeSound;
    // Queued is not playing: the answer waits until the sound is really coming out, or has failed.
    // Made outside the co_await: GCC 12 destroys what a co_await expression holds twice.
    QCoro::Task<bool> starting = tasks.fromCallback<bool>([&player](std::function<void(bool)> answer) {
        const bool queued = player.play(
            true, [answer] { answer(true); }, [answer](bool) { answer(false); });
        if (!queued)
            answer(false);
    });
    const bool started = co_await starting;
    const std::optional<bool> muted = outputMuted(app.machine.audioOutput());
    Console::print(u"bundle="_s + Bundle::current().path());
    Console::print(u"audioPlaybackStarted="_s + Text::fromBool(started) + u" outputMuted="_s
                   + (muted ? Text::fromBool(*muted) : u"nil"_s));
    co_await tasks.sleep(player.playbackRemaining() + afterSound);
    co_return started ? 0 : 1;
}

} // namespace orlune
