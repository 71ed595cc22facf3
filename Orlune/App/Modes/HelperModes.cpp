#include "Orlune/App/Modes/HelperModes.h"

#include "Orlune/App/Application.h"
#include "Orlune/App/ManualAgentInstaller.h"
#include "Orlune/HelperClient/HelperClient.h"
#include "Orlune/HelperClient/HelperCodeIdentity.h"
#include "Platform/Machine.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/Console.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

QString boolean(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

QString outcome(const Result<> &result)
{
    return result ? u"success"_s : u"failure("_s + result.error().message + u')';
}

QString replyLine(const QString &name, const HelperReply &reply)
{
    return name + u": ok="_s + boolean(reply.ok) + u" message="_s + reply.message;
}

} // namespace

QCoro::Task<int> installAgent(Application &app, QStringList)
{
    ManualAgentInstaller installer(app.machine.services(), Bundle::current());
    Console::print(u"agent_installed: "_s + boolean(installer.installIfNeeded()));
    Console::print(u"agent_loaded: "_s + boolean(installer.isLoaded()));
    Console::print(u"watchdog: "_s + ManualAgentInstaller::installedWatchdogPath());
    co_return 0;
}

QCoro::Task<int> agentStatus(Application &app, QStringList)
{
    ManualAgentInstaller installer(app.machine.services(), Bundle::current());
    Console::print(u"agent_loaded: "_s + boolean(installer.isLoaded()));
    Console::print(u"plist: "_s + installer.launchAgentPath());
    co_return 0;
}

QCoro::Task<int> printHelperIdentity(Application &, QStringList)
{
    const Bundle bundle = Bundle::current();
    Console::print(u"app="_s + HelperCodeIdentity::cdhash(bundle.application()).value_or(u"nil"_s));
    Console::print(u"watchdog="_s + HelperCodeIdentity::cdhash(bundle.watchdog()).value_or(u"nil"_s));
    Console::print(u"team="_s + (HelperCodeIdentity::hasTeamIdentifier() ? u"present"_s : u"none"_s));
    co_return 0;
}

QCoro::Task<int> installHelperAdmin(Application &app, QStringList)
{
    HelperClient &helper = *app.helper;
    const Result<> installed = co_await helper.installWithAdministratorPrompt();
    Console::print(u"install: "_s + outcome(installed));
    helper.refreshInstallState();
    Console::print(u"state: "_s + helper.installStateText());
    const bool reachable = co_await helper.isReachable();
    Console::print(u"reachable: "_s + boolean(reachable));
    co_return 0;
}

QCoro::Task<int> testWakeSourceSuppression(Application &app, QStringList)
{
    HelperClient &helper = *app.helper;
    const HelperClient::Capability capability = co_await helper.capability(HelperOperation::suppressWakeSources);
    Console::print(u"capability: supported="_s + boolean(capability.supported) + u" reason="_s + capability.reason);
    if (!capability.supported)
        co_return 2;

    HelperRequest apply(HelperOperation::suppressWakeSources, u"sleepMeansSleep"_s);
    apply.boolValue = true;
    const HelperReply applied = co_await helper.perform(apply, 5s);
    Console::print(replyLine(u"apply"_s, applied));
    // Restored even after a failed apply: the helper may have changed some of the sources before it failed.
    const HelperRequest restore(HelperOperation::restoreComponent, u"sleepMeansSleep"_s);
    const HelperReply restored = co_await helper.perform(restore, 5s);
    Console::print(replyLine(u"restore"_s, restored));
    co_return applied.ok &&restored.ok ? 0 : 1;
}

QCoro::Task<int> helperStatus(Application &app, QStringList)
{
    HelperClient &helper = *app.helper;
    helper.refreshInstallState();
    Console::print(u"state: "_s + helper.installStateText());
    const bool reachable = co_await helper.isReachable();
    Console::print(u"reachable: "_s + boolean(reachable));
    for (const HelperOperation operation : HelperOperations::all) {
        if (operation == HelperOperation::ping)
            continue;
        const HelperClient::Capability capability = co_await helper.capability(operation);
        Console::print(HelperOperations::rawValue(operation) + u": supported="_s + boolean(capability.supported)
                       + u" reason="_s + capability.reason);
    }
    co_return 0;
}

QCoro::Task<int> reinstallHelper(Application &app, QStringList)
{
    HelperClient &helper = *app.helper;
    co_await helper.uninstall();
    helper.refreshInstallState();
    Console::print(u"after uninstall: "_s + helper.installStateText());
    const Result<> installed = co_await helper.install();
    Console::print(u"install: "_s + outcome(installed));
    helper.refreshInstallState();
    Console::print(u"after install: "_s + helper.installStateText());
    const bool reachable = co_await helper.isReachable();
    Console::print(u"reachable: "_s + boolean(reachable));
    co_return 0;
}

} // namespace orlune
