#include "Orlune/App/AppDelegate.h"
#include "Orlune/App/Application.h"
#include "Orlune/App/CommandUrl.h"
#include "Orlune/App/Modes/Mode.h"
#include "Orlune/App/SingleInstance.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/LegacyVocabulary.h"
#include "Orlune/Support/SupportPaths.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Linux/LinuxMachine.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedMachine.h"
#include "Shared/Foundation/Console.h"
#include "Shared/Foundation/SystemClock.h"
#include "Shared/Foundation/TerminationSignals.h"
#include "Shared/Foundation/Text.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QThreadPool>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <span>

using namespace orlune;

namespace {

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

enum class Drawing { none, onScreen, offscreen };

/// How long a thread of Qt's pool waits idle for more before it ends.
constexpr std::chrono::milliseconds drawingThreadsExpiry{5000};

/// Qt is shown none of our arguments, so it can neither act on one nor take it away.
std::unique_ptr<QCoreApplication> makeQtApplication(Drawing drawing, char **argv)
{
    static int programNameOnly = 1;
    if (drawing == Drawing::none)
        return std::make_unique<QCoreApplication>(programNameOnly, argv);
    if (drawing == Drawing::offscreen || !hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setQuitOnLastWindowClosed(false);
    // Only Qt's drawing uses Qt's pool, in bursts of a thread a core; they need not outlive the panel by long.
    QThreadPool::globalInstance()->setExpiryTimeout(int(drawingThreadsExpiry.count()));
    return std::make_unique<QApplication>(programNameOnly, argv);
}

Drawing drawingFor(Mode::Kind kind)
{
    switch (kind) {
    case Mode::Kind::console:
        return Drawing::none;
    case Mode::Kind::renderer:
        return Drawing::offscreen;
    case Mode::Kind::screenRenderer:
        return Drawing::onScreen;
    }
    return Drawing::none;
}

UserDefaults &migrated(UserDefaults &defaults)
{
    LegacyVocabulary::migratePreferences(defaults);
    LegacyVocabulary::migrateStorage(SupportPaths::baseDirectory());
    return defaults;
}

/// The application on the machine that the environment asks for.
struct Assembly {
    SystemClock clock;
    UserDefaults defaults;
    std::unique_ptr<platform::SimulatedMac> mac = platform::SimulatedMac::fromEnvironment();
    std::unique_ptr<platform::Machine> machine =
        mac ? platform::makeSimulatedMachine(*mac, clock) : platform::makeLinuxMachine(clock);
    Application app{*machine, clock, migrated(defaults)};
};

/// Without destructors, which would wait for background work such as a scan of a slow disk.
[[noreturn]] void endProcess(int status)
{
    Diagnostics::drain();
    std::quick_exit(status);
}

[[noreturn]] void runMode(const Mode &mode, const QStringList &arguments, char **argv)
{
    const auto qt = makeQtApplication(drawingFor(mode.kind), argv);
    Assembly assembly;
    TaskScope tasks(assembly.clock);
    tasks.start([&]() -> QCoro::Task<> { endProcess(co_await mode.run(assembly.app, arguments)); });
    endProcess(QCoreApplication::exec());
}

[[noreturn]] void runMenuBarApplication(SingleInstance &instance, const QStringList &arguments, const QStringList &urls,
                                        char **argv)
{
    TerminationSignals::block();
    const auto qt = makeQtApplication(hasDisplay() ? Drawing::onScreen : Drawing::none, argv);
    Assembly assembly;
    AppDelegate delegate(assembly.app);
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &delegate, &AppDelegate::quit);
    QObject::connect(&instance, &SingleInstance::launchedAgain, &delegate, &AppDelegate::handle);
    QObject::connect(&delegate, &AppDelegate::quitBegan, &instance, &SingleInstance::stopListening,
                     Qt::QueuedConnection);
    QObject::connect(&delegate, &AppDelegate::readyToExit, [] { endProcess(EXIT_SUCCESS); });

    const bool isListening = instance.listen();
    delegate.launch(arguments);
    if (!hasDisplay())
        Diagnostics::log(u"no display: running without the interface"_s);
    if (!isListening)
        Diagnostics::log(u"url commands are unavailable: their socket could not be opened"_s);
    delegate.handle(urls);
    QCoreApplication::exec();
    // The loop ends by itself only when the desktop's session ends it, at a logout: that too takes the orderly quit.
    // Its end, `readyToExit`, ends the process.
    delegate.quit();
    QEventLoop().exec();
    endProcess(EXIT_SUCCESS);
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    QStringList arguments;
    for (const char *argument : std::span(argv, size_t(argc)))
        arguments.append(QString::fromLocal8Bit(argument));

    if (const Mode *mode = Mode::selectedBy(arguments))
        runMode(*mode, arguments, argv);

    QStringList urls;
    for (const QString &argument : arguments) {
        if (CommandUrl::matches(argument))
            urls.append(CommandUrl::withAbsolutePath(argument, QDir::currentPath()));
    }
    SingleInstance instance(SupportPaths::baseDirectory());
    switch (instance.claim(urls)) {
    case SingleInstance::Role::first:
        runMenuBarApplication(instance, arguments, urls, argv);
    case SingleInstance::Role::handedOver:
        return EXIT_SUCCESS;
    case SingleInstance::Role::unanswered:
        Console::printError(u"Orlune is already running, but does not answer."_s);
    }
    return EXIT_FAILURE;
}
