#include "Orlune/App/AppUninstaller.h"

#include "Orlune/Agents/AgentMonitor.h"
#include "Orlune/App/AppLiveness.h"
#include "Orlune/App/Application.h"
#include "Orlune/App/ManualAgentInstaller.h"
#include "Orlune/Components/Custom/ComponentRuntime.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/HelperClient/HelperClient.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Protected/ProtectedComponents.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Machine.h"
#include "Platform/Services/LoginItemService.h"
#include "Platform/Services/ServiceManager.h"
#include "Platform/Session/Permissions.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace orlune {

namespace {

constexpr Seconds restoreAllLimit = 15s;

const QString notRestored = u"Orlune couldn't put back every system setting it changed, so nothing was deleted and its "
                            "backups are kept. Quit and reopen Orlune, then try again."_s;

/// Every setting put back: those this run applied, then every lease the helper still holds, also from an earlier run
/// that died, since removing the helper with its data would lose those backups. Without a helper nothing was changed.
QCoro::Task<bool> restoreEverythingBeforeDelete(HelperClient &helper, ProtectedComponents &components)
{
    const bool applied = co_await components.restoreEverythingBeforeDelete(restoreAllLimit);
    helper.refreshInstallState();
    if (helper.installState() != HelperClient::InstallState::installed)
        co_return applied;
    const HelperRequest restoreAll(HelperOperation::restoreAll, u"Orlune is being deleted"_s);
    const HelperReply reply = co_await helper.perform(restoreAll, restoreAllLimit);
    if (!reply.ok)
        Diagnostics::log(u"delete orlune: the helper could not restore everything: "_s + reply.message);
    co_return applied &&reply.ok;
}

void removeTree(const QString &path)
{
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        QDir(path).removeRecursively();
    else
        (void)Files::remove(path);
}

void removeUserFiles(const QString &identifier)
{
    const QString library = UserFolders::home() + u"/Library/"_s;
    for (const QString &relative :
         {u"Caches/"_s + identifier, u"Caches/Orlune"_s, u"HTTPStorages/"_s + identifier,
          u"Saved Application State/"_s + identifier + u".savedState"_s, u"Preferences/"_s + identifier + u".plist"_s})
        removeTree(library + relative);
    (void)Files::remove(UserDefaults::standardPath());
}

} // namespace

QCoro::Task<> AppUninstaller::deleteEverythingAndExit(Application &app, std::function<void(QString)> failed)
{
    const std::optional<QString> stopped = co_await deleteEverything(app);
    if (stopped) {
        failed(*stopped);
        co_return;
    }
    // Without the orderly quit, which would log into the folder just deleted.
    std::quick_exit(0);
}

bool AppUninstaller::isOrluneBundle(const QString &path)
{
    const QFileInfo bundle(path);
    return bundle.isDir() && !bundle.isSymLink() && bundle.fileName() == u"Orlune.app"_s
        && QFileInfo(path + u"/Contents/MacOS/Orlune"_s).isFile();
}

QCoro::Task<std::optional<QString>> AppUninstaller::deleteEverything(Application &app)
{
    Diagnostics::log(u"delete orlune: started"_s);
    app.agentMonitor->stop();
    app.componentRuntime->stop();
    app.components->engine->stop();
    app.power->shutDown();
    const bool settingsRestored = co_await app.components->engine->awaitShutdownRestoration(8s);
    (void)co_await app.power->awaitShutdownCleanup(3s);
    const bool everythingRestored =
        co_await restoreEverythingBeforeDelete(*app.helper, *app.components->protectedSettings);
    if (!settingsRestored || !everythingRestored) {
        Diagnostics::log(u"delete orlune: stopped, some system settings could not be restored"_s);
        co_return notRestored;
    }
    app.liveness->clear();

    HelperClient &helper = *app.helper;
    helper.refreshInstallState();
    if (helper.installState() != HelperClient::InstallState::notInstalled) {
        const Result<> removed = co_await helper.uninstallWithAdministratorPrompt(true);
        if (!removed) {
            Diagnostics::log(u"delete orlune: stopped, helper removal failed: "_s + removed.error().message);
            co_return u"The privileged helper wasn't removed ("_s + removed.error().message
                + u"), so Orlune was not deleted. Quit and reopen Orlune, then try again."_s;
        }
    }
    co_await helper.uninstall();

    platform::ServiceManager &services = app.machine.services();
    ManualAgentInstaller(services, Bundle::current()).remove();
    (void)app.machine.loginItem().unregisterItem();

    const QString identifier = Bundle::identifier().isEmpty() ? u"orlune.app"_s : Bundle::identifier();
    if (const Result<> reset = app.machine.permissions().resetAll(identifier); !reset)
        Diagnostics::log(u"delete orlune: privacy permissions not reset: "_s + reset.error().message);
    removeTree(UserFolders::support());
    removeUserFiles(identifier);
    const QString bundle = Bundle::current().path();
    if (isOrluneBundle(bundle) && !services.removeApplication(bundle))
        Diagnostics::log(u"delete orlune: could not move "_s + bundle + u" to the trash"_s);
    Diagnostics::log(u"delete orlune: finished"_s);
    // The last line must be on disk before its folder goes, or it would bring the folder back.
    Diagnostics::drain();
    removeTree(UserFolders::support());
    co_return std::nullopt;
}

} // namespace orlune
