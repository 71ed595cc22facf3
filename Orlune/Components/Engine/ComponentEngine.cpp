#include "Orlune/Components/Engine/ComponentEngine.h"

#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Components/Engine/Facts/AgentActivity.h"
#include "Orlune/Components/Engine/Facts/EngineProbes.h"
#include "Orlune/Components/Engine/Facts/LidAccessories.h"
#include "Orlune/Components/Engine/Neighbours/HelperInstallation.h"
#include "Orlune/Components/Engine/Neighbours/SettingsSurface.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/Components/Engine/SelfTest/CapabilityReport.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Protected/ProtectedSettings.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

/// The components that only work when Orlune runs after a restart or a logout.
const QSet<QString> loginItemComponents{u"homeServer"_s, u"passwordAfterClose"_s, u"sleepUntilReset"_s};

bool needsHelperGate(const QString &componentID)
{
    return ProtectedComponentPolicy::isProtected(componentID)
        && !ProtectedComponentPolicy::worksWithoutHelper(componentID);
}

} // namespace

ComponentEngine::ComponentEngine(Dependencies dependencies)
    : m_context(std::move(dependencies.context))
    , m_accessories(dependencies.accessories)
    , m_helper(dependencies.helper)
    , m_protected(dependencies.protectedSettings)
    , m_passwordAfterClose(dependencies.passwordAfterClose)
    , m_sleepUntilReset(dependencies.sleepUntilReset)
    , m_settings(dependencies.settings)
    , m_permissions(dependencies.permissions)
    , m_capabilities(ComponentCapabilityPolicy::onMachine(dependencies.facilities))
    , m_words(std::move(dependencies.words))
    , m_holds(m_context)
    , m_keepAwake(m_context)
    , m_agentScreen(m_context)
    , m_agentNotifications(m_context)
    , m_alwaysOnDisplay(m_context)
    , m_batteryBudget(m_context)
    , m_sleepWhenIdle(m_context)
    , m_sleepTimer(m_context)
    , m_bagCheck(m_context)
    , m_quietClose(m_context, m_accessories)
    , m_sleepPreparation(m_context)
    , m_tasks(m_context.clock)
{
    m_accessories.cleaningLockEnded = [this] { cleaningLockEnded(); };
}

ComponentEngine::~ComponentEngine() = default;

std::optional<QString> ComponentEngine::enablementReason(const QString &componentID) const
{
    const auto reason = m_protected.lastEnablementReason().constFind(componentID);
    if (reason == m_protected.lastEnablementReason().cend())
        return std::nullopt;
    return *reason;
}

bool ComponentEngine::isUnsupported(const QString &componentID) const
{
    return ComponentCatalog::definition(componentID)
        && capability(componentID).status == ComponentCapabilityStatus::unsupported;
}

void ComponentEngine::setEnabled(const QString &componentID, bool on)
{
    // Before the permission gate, which would offer to set up a helper for hardware that is not there.
    if (on && isUnsupported(componentID)) {
        m_protected.refuse(componentID, capability(componentID).reason);
        return;
    }
    if (m_permissions.interceptEnable(componentID, on))
        return;
    if (!on)
        m_pending.cancel(componentID);
    if (!ComponentCatalog::definition(componentID) || isEnabled(componentID) == on)
        return;
    if (on && needsHelperGate(componentID)) {
        gateProtectedEnablement(componentID);
        return;
    }
    applyComponentState(componentID, on);
}

void ComponentEngine::gateProtectedEnablement(const QString &componentID)
{
    const std::optional<QUuid> token = m_pending.begin(componentID);
    if (!token)
        return;
    m_tasks.start([this, componentID, token = *token]() -> QCoro::Task<> {
        const bool allowed = co_await m_protected.gateEnablement(componentID);
        // Switching it off meanwhile, or a newer enable, used the token up.
        if (m_pending.consume(componentID, token) && allowed)
            commitProtectedEnablement(componentID);
    });
}

QCoro::Task<> ComponentEngine::enableAfterPermissionGrant(QString componentID)
{
    if (!ComponentCatalog::definition(componentID) || isEnabled(componentID))
        co_return;
    if (needsHelperGate(componentID)) {
        const std::optional<QUuid> token = m_pending.begin(componentID);
        if (!token)
            co_return;
        const bool allowed = co_await m_protected.gateEnablement(componentID);
        if (m_pending.consume(componentID, *token) && allowed)
            commitProtectedEnablement(componentID);
        co_return;
    }
    if (componentID == u"sleepUntilReset") {
        const HelperInstallation::Capability capability = co_await m_helper.capability(u"scheduleWake"_s);
        if (capability.supported)
            applyComponentState(componentID, true);
        else
            m_protected.refuse(componentID, capability.reason);
        co_return;
    }
    applyComponentState(componentID, true);
}

void ComponentEngine::commitProtectedEnablement(const QString &componentID)
{
    if (!ComponentCatalog::definition(componentID) || !ProtectedComponentPolicy::isProtected(componentID)
        || isEnabled(componentID))
        return;
    applyComponentState(componentID, true);
    if (ProtectedComponentPolicy::persistent().contains(componentID))
        m_protected.applyPersistent(enabledIDs());
}

void ComponentEngine::applyComponentState(const QString &componentID, bool on)
{
    QSet<QString> enabled = enabledIDs();
    if (on)
        enabled.insert(componentID);
    else
        enabled.remove(componentID);
    m_context.setEnabledIDs(enabled);

    if (!on) {
        if (ProtectedComponentPolicy::isProtected(componentID))
            m_protected.restore(componentID, u"component disabled"_s);
        teardown(componentID);
    }
    if (componentID == u"keepAwake")
        m_keepAwake.clear();
    if (componentID == u"sleepUntilReset" && on)
        m_sleepUntilReset.start();
    if (componentID == u"capsLock" && on) {
        m_accessories.startCapsLockWatching();
        m_accessories.installTypingFilter(m_context.power.isArmed());
    }
    if (componentID == u"agentNotifications")
        m_agentNotifications.takeBaseline();
    m_holds.resetSnapshot(componentID);
    if (componentID == u"lidCloseSound") {
        m_accessories.setCloseSoundEnabled(on);
        if (on)
            m_accessories.prepareCloseSound();
    }
    m_settings.refresh();

    if (on) {
        if (componentID == u"cleaningLock") {
            beginCleaningLock(m_requestedLockSeconds.value_or(
                std::max(m_context.intSetting(u"cleaningLock.seconds"_s, 60, 300), 15)));
            if (!isEnabled(componentID))
                return; // refused, and already switched off again
        }
        tick();
    }
    if (loginItemComponents.contains(componentID))
        emit componentEnablementChanged(componentID);
    Diagnostics::log(u"component "_s + componentID + (on ? u" on"_s : u" off"_s));
}

void ComponentEngine::teardown(const QString &componentID)
{
    m_context.power.releaseAutomaticArm(componentID, u"component disabled"_s);
    m_holds.teardown(componentID);

    static const QHash<QString, std::function<void(ComponentEngine &)>> undo{
        {u"keepAwake"_s, [](ComponentEngine &e) { e.m_keepAwake.end(); }},
        {u"alwaysOnPluggedIn"_s, [](ComponentEngine &e) { e.m_alwaysOnDisplay.teardown(); }},
        {u"batteryBudget"_s, [](ComponentEngine &e) { e.m_batteryBudget.reset(); }},
        {u"sleepWhenIdle"_s, [](ComponentEngine &e) { e.m_sleepWhenIdle.teardown(); }},
        {u"sleepTimer"_s, [](ComponentEngine &e) { e.m_sleepTimer.teardown(); }},
        {u"bagCheck"_s, [](ComponentEngine &e) { e.m_bagCheck.teardown(); }},
        {u"agentScreen"_s, [](ComponentEngine &e) { e.m_agentScreen.teardown(); }},
        {u"quietClose"_s, [](ComponentEngine &e) { e.m_quietClose.restore(); }},
        {u"bluetoothOffWhileClosed"_s, [](ComponentEngine &e) { e.restoreBluetooth(); }},
        {u"cleaningLock"_s, [](ComponentEngine &e) { e.m_accessories.endCleaningLock(); }},
        {u"passwordAfterClose"_s, [](ComponentEngine &e) { e.m_passwordAfterClose.didDisable(); }},
        {u"sleepUntilReset"_s, [](ComponentEngine &e) { e.m_sleepUntilReset.didDisable(); }},
        {u"capsLock"_s, [](ComponentEngine &e) { e.m_accessories.stopCapsLockWatching(); }},
    };
    if (const auto step = undo.constFind(componentID); step != undo.cend())
        (*step)(*this);
}

void ComponentEngine::tick()
{
    const EngineEnvironment environment{m_context.power.lidClosed(), !m_context.power.onBattery()};
    noticeSessionChange();
    const bool networkBusy = m_context.probes.networkBusy();
    if (m_sleepPreparation.bluetoothOverdue()) {
        Diagnostics::log(u"bluetooth: no system sleep followed the request; restoring"_s);
        restoreBluetooth();
    }
    if (m_context.power.isArmed())
        restoreBluetooth();
    m_keepAwake.update(false);
    if (isEnabled(u"agentScreen"_s))
        m_agentScreen.tick();
    if (isEnabled(u"agentNotifications"_s))
        m_agentNotifications.tick();
    m_holds.reconcile(environment);
    m_alwaysOnDisplay.tick(environment);
    m_batteryBudget.tick(environment);
    if (isEnabled(u"sleepWhenIdle"_s))
        m_sleepWhenIdle.tick(networkBusy);
    if (isEnabled(u"sleepTimer"_s))
        m_sleepTimer.tick();
    m_bagCheck.tick(environment);
    if (isEnabled(u"cleaningLock"_s) && m_context.power.isArmed())
        m_accessories.endCleaningLock();
    applyProtectedSettings();
    m_passwordAfterClose.tick();
}

void ComponentEngine::noticeSessionChange()
{
    const std::uint64_t generation = m_context.power.sessionGeneration();
    if (m_observedSessionGeneration == generation)
        return;
    m_observedSessionGeneration = generation;
    m_sleepWhenIdle.sessionChanged();
    m_batteryBudget.reset();
    m_sleepTimer.sessionChanged();
    if (m_context.power.isArmed())
        sessionDidStart();
    m_context.defaults.remove(u"sleepTimer.deadline"_s);
}

void ComponentEngine::applyProtectedSettings()
{
    const QSet<QString> enabled = enabledIDs();
    const PowerEngine &power = m_context.power;
    if (enabled.intersects(ProtectedComponentPolicy::sessionScoped()) && power.isArmed() && power.lidClosed())
        m_protected.startSessionApplication();
    if (enabled.intersects(ProtectedComponentPolicy::persistent()))
        m_protected.applyPersistent(enabled);
}

void ComponentEngine::prune()
{
    const bool helperInstalled = m_helper.installState() == HelperInstallation::State::installed;
    QSet<QString> kept;
    for (const QString &id : enabledIDs()) {
        const bool needsHelper = needsHelperGate(id) || id == u"sleepUntilReset";
        if (id == u"cleaningLock" || !ComponentCatalog::definition(id) || (needsHelper && !helperInstalled)
            || isUnsupported(id))
            continue;
        kept.insert(id);
    }
    m_context.setEnabledIDs(kept);
}

void ComponentEngine::start()
{
    m_timer.reset();
    m_helper.refreshInstallState();
    prune();
    m_accessories.setCloseSoundEnabled(isEnabled(u"lidCloseSound"_s));
    m_accessories.prepareCloseSound();
    m_timer = m_context.clock.every(1.5s, [this] { m_tasks.post([this] { tick(); }); });
    if (isEnabled(u"capsLock"_s)) {
        m_accessories.startCapsLockWatching();
        m_accessories.installTypingFilter(m_context.power.isArmed());
    }
    if (!std::exchange(m_finishHookInstalled, true)) {
        connect(&m_context.agents, &AgentActivity::finished, this, [this](const QList<AgentWork> &threads) {
            m_tasks.post([this, threads] { m_agentNotifications.consumeFinished(threads); });
        });
    }
    if (isEnabled(u"agentNotifications"_s))
        m_agentNotifications.takeBaseline();
    m_followsSystemSleep = true;
    tick();
    if (isEnabled(u"sleepUntilReset"_s))
        m_sleepUntilReset.start();
    m_tasks.start([this] { return m_protected.bootstrap(); });
    Diagnostics::log(u"component engine started with "_s + QString::number(enabledIDs().size()) + u" components"_s);
}

void ComponentEngine::stop()
{
    m_pending.cancelAll();
    m_passwordAfterClose.didQuit();
    m_sleepUntilReset.didQuit();
    m_timer.reset();
    m_sleepTimer.cancelPendingSleep();
    m_bagCheck.stop();
    m_protected.beginShutdown();
    m_protected.restoreSessionScoped(u"app quit"_s, {});
    for (const QString &id : enabledIDs())
        teardown(id);
    restoreBluetooth();
    m_sleepPreparation.forget();
    m_followsSystemSleep = false;
    m_context.probes.cancelFade(true);
}

QCoro::Task<bool> ComponentEngine::awaitShutdownRestoration(Seconds timeout)
{
    co_return co_await m_protected.awaitShutdownRestoration(timeout.count());
}

void ComponentEngine::sessionDidStart()
{
    m_accessories.endCleaningLock();
    m_sleepPreparation.forget();
    restoreBluetooth();
    m_context.probes.cancelFade(true);
    m_protected.startSessionApplication();
}

void ComponentEngine::sessionDidEnd()
{
    // Touch ID comes back after the next unlock, not when the session ends.
    m_protected.restoreSessionScoped(u"session ended"_s, {u"passwordAfterClose"_s});
    m_keepAwake.end();
    restoreQuietClose();
    if (!m_sleepTimer.preservesFadeOnSessionEnd())
        m_context.probes.cancelFade(true);
    m_batteryBudget.reset();
}

QCoro::Task<> ComponentEngine::prepareForSystemSleep()
{
    co_await m_sleepPreparation.prepareForSystemSleep();
}

void ComponentEngine::lidChanged(bool closed)
{
    m_quietClose.cancel();
    if (closed) {
        m_passwordAfterClose.lidDidClose();
        m_sleepUntilReset.lidDidClose();
        m_keepAwake.end();
        if (m_context.power.isArmed())
            m_protected.startSessionApplication();
        m_quietClose.lidClosed();
        if (isEnabled(u"lidShortcuts"_s))
            m_context.probes.runShortcut(m_context.text(u"lidShortcuts.close"_s));
        return;
    }
    m_protected.restoreSessionScoped(u"lid open"_s, {u"passwordAfterClose"_s});
    m_passwordAfterClose.lidDidOpen();
    m_sleepUntilReset.lidDidOpen();
    restoreQuietClose();
    m_bagCheck.lidOpened();
    m_sleepPreparation.forget();
    restoreBluetooth();
    if (isEnabled(u"lidShortcuts"_s))
        m_context.probes.runShortcut(m_context.text(u"lidShortcuts.open"_s));
}

void ComponentEngine::systemDidWake()
{
    if (!m_followsSystemSleep)
        return;
    m_sleepPreparation.forget();
    restoreBluetooth();
    m_context.probes.cancelFade(true);
    m_passwordAfterClose.didWake();
    m_sleepUntilReset.didWake();
    m_context.probes.remountEjectedIfWanted();
}

void ComponentEngine::beginCleaningLock(int seconds)
{
    if (m_context.power.isArmed()) {
        m_settings.setCleaningLockMessage(
            u"Disarm Orlune before locking input for cleaning. Your keyboard has not been locked."_s);
        switchCleaningLockOff();
        return;
    }
    if (!m_permissions.requireAccessibility(u"cleaningLock"_s)) {
        m_settings.setCleaningLockMessage(
            u"Accessibility access is needed. Finish setup, then turn Cleaning Lock on again. Your keyboard is not locked."_s);
        switchCleaningLockOff();
        return;
    }
    if (!isEnabled(u"cleaningLock"_s)) {
        m_requestedLockSeconds = seconds;
        setEnabled(u"cleaningLock"_s, true); // which comes back here
        m_requestedLockSeconds.reset();
        return;
    }
    if (m_accessories.beginCleaningLock(seconds)) {
        m_settings.setCleaningLockMessage(u"Cleaning lock started. Hold Escape for three seconds to finish early."_s);
        return;
    }
    m_settings.setCleaningLockMessage(m_accessories.cleaningLockFailureReason());
    switchCleaningLockOff();
}

void ComponentEngine::switchCleaningLockOff()
{
    const QString id = u"cleaningLock"_s;
    if (m_permissions.interceptEnable(id, false))
        return;
    m_pending.cancel(id);
    if (isEnabled(id))
        applyComponentState(id, false);
}

void ComponentEngine::cleaningLockEnded()
{
    // The component stays on only while a lock runs.
    if (isEnabled(u"cleaningLock"_s))
        setEnabled(u"cleaningLock"_s, false);
    m_settings.setCleaningLockMessage(u"Input is unlocked."_s);
}

QString ComponentEngine::runSelfTest() const
{
    return CapabilityReport::run(m_context.defaults, m_capabilities, m_words);
}

} // namespace orlune
