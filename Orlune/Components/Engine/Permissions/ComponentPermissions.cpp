#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"

#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Components/Engine/Neighbours/HelperInstallation.h"
#include "Orlune/Components/Engine/Neighbours/SettingsSurface.h"
#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"
#include "Orlune/Components/Engine/Permissions/PermissionGatedEngine.h"
#include "Platform/Session/Notifications.h"
#include "Platform/Session/Permissions.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

const QString stillMissing = u"Not enabled yet. Complete the step above, then choose Check Again."_s;
const QString cleaningLockReady = u"Accessibility is ready. Turn Cleaning Lock on when you are ready to lock input."_s;
const QString unsupported = u"macOS or this Mac does not support this operation. The component stays off."_s;
const QString settingsUnavailable =
    u"Could not open System Settings. Open it manually and follow the instructions above."_s;
const QString allReady = u"Everything this component needs is ready. Choose Done to close setup."_s;

} // namespace

ComponentPermissions::ComponentPermissions(const Dependencies &dependencies)
    : m_system(dependencies.system)
    , m_helper(dependencies.helper)
    , m_notifications(dependencies.notifications)
    , m_settings(dependencies.settings)
    , m_tasks(dependencies.clock)
{
}

void ComponentPermissions::locationAuthorizationChanged()
{
    m_tasks.start([this] { return refresh(); });
}

ComponentPermissions::~ComponentPermissions() = default;

void ComponentPermissions::probe()
{
    setReady(ComponentPermission::accessibility, m_system.isAccessibilityTrusted());
    setReady(ComponentPermission::location,
             m_system.locationServicesEnabled()
                 && m_system.locationAuthorization() == platform::Permissions::Location::authorizedAlways);
    m_helper.refreshInstallState();
    setReady(ComponentPermission::helper, helperInstalled());
}

bool ComponentPermissions::isUnsupported(const QString &componentID) const
{
    return m_engine && m_engine->isUnsupported(componentID);
}

bool ComponentPermissions::needs(const QString &componentID, ComponentPermission permission) const
{
    const auto requirements = ComponentPermissionPolicy::requirements(componentID);
    return std::ranges::any_of(requirements, [&](const ComponentPermissionRequirement &requirement) {
        return requirement.permission == permission && requirement.required;
    });
}

void ComponentPermissions::setReady(ComponentPermission permission, bool ready)
{
    if (ready)
        m_ready.insert(permission);
    else
        m_ready.remove(permission);
    emit changed();
}

void ComponentPermissions::setMessage(const QString &message)
{
    m_message = message;
    emit changed();
}

QCoro::Task<> ComponentPermissions::refresh()
{
    const int refreshNoted = ++m_refreshGeneration;
    const int presentationNoted = m_presentationGeneration;
    const auto moved = [&] {
        return m_refreshGeneration != refreshNoted || m_presentationGeneration != presentationNoted;
    };
    probe();

    const bool notificationsAuthorized = co_await m_notifications.isAuthorized();
    if (moved())
        co_return;
    setReady(ComponentPermission::notifications, notificationsAuthorized);

    bool reachable = false;
    if (helperInstalled()) {
        reachable = co_await m_helper.isReachable();
        if (moved())
            co_return;
    }
    m_helperReachable = reachable;
    // A registered helper that does not answer is not ready.
    setReady(ComponentPermission::helper, reachable);

    if (!m_reviewOnly && m_componentID && !m_pendingEnable && m_setupPresented
        && ComponentPermissionPolicy::missingRequired(*m_componentID, m_ready).empty()) {
        if (*m_componentID == u"cleaningLock") {
            m_settings.setCleaningLockMessage(cleaningLockReady);
            m_settings.setEnablementNotice(cleaningLockReady);
        }
        hidePresentation();
    }
    co_await resumePending();
    m_settings.refresh();
}

QCoro::Task<> ComponentPermissions::resumePending()
{
    if (!m_pendingEnable)
        co_return;
    const QString componentID = *m_pendingEnable;
    const auto missing = ComponentPermissionPolicy::missingRequired(componentID, m_ready);
    if (!missing.empty()) {
        m_currentPermission = missing.front();
        setMessage(stillMissing);
        co_return;
    }
    m_pendingEnable.reset();

    if (!ComponentPermissionPolicy::resumesEnableAfterGrant(componentID)) {
        setMessage(cleaningLockReady);
        m_settings.setCleaningLockMessage(cleaningLockReady);
        m_settings.setEnablementNotice(cleaningLockReady);
        hidePresentation();
        co_return;
    }

    const Generations noted = generations();
    if (m_engine)
        co_await m_engine->enableAfterPermissionGrant(componentID);
    if (generations() != noted)
        co_return;
    m_settings.refresh();
    if (m_engine && m_engine->isEnabled(componentID)) {
        setMessage(u"Ready. "_s + ComponentCatalog::name(componentID) + u" is enabled."_s);
    } else {
        const QString reason =
            (m_engine ? m_engine->enablementReason(componentID) : std::nullopt).value_or(unsupported);
        setMessage(reason);
        m_settings.setEnablementNotice(reason);
    }
    m_reviewOnly = false;
    hidePresentation();
}

bool ComponentPermissions::interceptEnable(const QString &componentID, bool on)
{
    const int intent = ++m_enableIntentGeneration;
    if (!on) {
        if (m_pendingEnable == componentID)
            m_pendingEnable.reset();
        return false;
    }
    probe();

    if (needs(componentID, ComponentPermission::notifications)
        && !m_ready.contains(ComponentPermission::notifications)) {
        m_pendingEnable = componentID;
        m_tasks.start([this, componentID, intent] { return checkNotificationsThenResume(componentID, intent); });
        return true;
    }
    if (needs(componentID, ComponentPermission::helper) && helperInstalled()) {
        m_pendingEnable = componentID;
        m_tasks.start([this, componentID, intent] { return checkHelperThenResume(componentID, intent); });
        return true;
    }
    const auto missing = ComponentPermissionPolicy::missingRequired(componentID, m_ready);
    if (missing.empty())
        return false;
    m_pendingEnable = componentID;
    show(componentID, missing.front(), missing.front() == ComponentPermission::accessibility, false);
    return true;
}

QCoro::Task<> ComponentPermissions::checkNotificationsThenResume(QString componentID, int intent)
{
    const bool authorized = co_await m_notifications.isAuthorized();
    if (m_pendingEnable != componentID || m_enableIntentGeneration != intent)
        co_return;
    if (!authorized) {
        show(componentID, ComponentPermission::notifications, false, false);
        co_return;
    }
    setReady(ComponentPermission::notifications, true);
    co_await refresh();
}

QCoro::Task<> ComponentPermissions::checkHelperThenResume(QString componentID, int intent)
{
    const bool reachable = co_await m_helper.isReachable();
    if (m_pendingEnable != componentID || m_enableIntentGeneration != intent)
        co_return;
    m_helperReachable = reachable;
    setReady(ComponentPermission::helper, reachable);
    if (!reachable) {
        show(componentID, ComponentPermission::helper, false, false);
        co_return;
    }
    co_await refresh();
}

void ComponentPermissions::show(const QString &componentID, ComponentPermission permission, bool openSystemSettings,
                                bool reviewOnly)
{
    ++m_presentationGeneration;
    ++m_refreshGeneration;
    m_settings.closeMakeYourOwn();
    m_componentID = componentID;
    m_currentPermission = permission;
    m_reviewOnly = reviewOnly;
    m_message.clear();
    m_setupPresented = true;
    emit changed();
    if (!m_settings.isPanelVisible())
        m_settings.openSettings(ComponentCatalog::definition(componentID) ? u"components"_s : u"general"_s);
    if (openSystemSettings && hasSystemSettings())
        openDestination(permission);
}

void ComponentPermissions::openDestination(ComponentPermission permission)
{
    m_externalHandoff = true;
    if (!m_system.openSettings(ComponentPermissionTexts::settingsURL(permission)))
        setMessage(settingsUnavailable);
}

bool ComponentPermissions::requireAccessibility(const QString &componentID)
{
    if (m_system.isAccessibilityTrusted())
        return true;
    m_pendingEnable.reset();
    show(componentID, ComponentPermission::accessibility, true, false);
    return false;
}

void ComponentPermissions::presentRequirementsIfNeeded(const QString &componentID, const QString &route,
                                                       std::function<bool(const QString &)> isRouteCurrent)
{
    if (isUnsupported(componentID))
        return;
    m_tasks.start([this, componentID, route, isRouteCurrent = std::move(isRouteCurrent)]() -> QCoro::Task<> {
        if (!isRouteCurrent(route))
            co_return;
        co_await refresh();
        if (!isRouteCurrent(route))
            co_return;
        const auto missing = ComponentPermissionPolicy::missingRequired(componentID, m_ready);
        if (!missing.empty())
            show(componentID, missing.front(), false, false);
    });
}

void ComponentPermissions::showRequirements(const QString &componentID)
{
    if (isUnsupported(componentID))
        return;
    m_tasks.start([this, componentID]() -> QCoro::Task<> {
        co_await refresh();
        const auto requirements = ComponentPermissionPolicy::requirements(componentID);
        if (m_settings.detailComponent() != componentID || requirements.empty())
            co_return;
        const auto missing = ComponentPermissionPolicy::missingRequired(componentID, m_ready);
        if (!missing.empty()) {
            m_pendingEnable.reset();
            ++m_enableIntentGeneration;
            show(componentID, missing.front(), false, false);
            co_return;
        }
        show(componentID, requirements.front().permission, false, true);
        setMessage(allReady);
    });
}

void ComponentPermissions::requestCurrent()
{
    if (m_checking)
        return;
    m_checking = true;
    emit changed();
    const ComponentPermission permission = m_currentPermission;
    const int presentation = m_presentationGeneration;
    m_tasks.start([this, permission, presentation] { return request(permission, presentation); });
}

QCoro::Task<> ComponentPermissions::request(ComponentPermission permission, int presentation)
{
    const auto finish = [this] {
        m_checking = false;
        emit changed();
    };
    switch (permission) {
    case ComponentPermission::accessibility:
        // Where nothing grants it, the facility working is the permission, and the check below is all there is.
        if (hasSystemSettings())
            openDestination(permission);
        break;
    case ComponentPermission::location:
        if (m_system.locationAuthorization() == platform::Permissions::Location::notDetermined) {
            m_system.requestLocationAuthorization();
            locationAuthorizationChanged(); // the answer is looked at once the caller has returned
        } else
            openDestination(permission);
        break;
    case ComponentPermission::notifications: {
        const Result<bool> granted = co_await m_notifications.center().requestAuthorization();
        if (!granted)
            setMessage(granted.error().message);
        if (!granted || !*granted)
            openDestination(permission);
        break;
    }
    case ComponentPermission::helper:
        if (m_helperReachable && m_ready.contains(ComponentPermission::helper)) {
            m_pendingEnable.reset();
            m_externalHandoff = false;
            hidePresentation();
            finish();
            co_return;
        }
        if (helperNeedsApproval()) {
            openDestination(permission);
            finish();
            co_return;
        }
        if (const Result<> installed = co_await m_helper.install(); !installed)
            setMessage(installed.error().message);
        break;
    }
    if (m_presentationGeneration == presentation)
        co_await refresh();
    finish();
}

void ComponentPermissions::openSettings(std::optional<ComponentPermission> permission)
{
    openDestination(permission.value_or(m_currentPermission));
}

bool ComponentPermissions::hasSystemSettings() const
{
    return m_system.hasSettings();
}

void ComponentPermissions::installHelperForAll()
{
    if (m_checking)
        return;
    m_checking = true;
    emit changed();
    m_tasks.start([this] { return install(); });
}

QCoro::Task<> ComponentPermissions::install()
{
    const Result<> installed = co_await m_helper.install();
    setMessage(installed ? u"Helper installed. Checking the connection…"_s : installed.error().message);
    co_await refresh();
    if (m_helperReachable) {
        setReady(ComponentPermission::helper, true);
        setMessage(u"Helper is installed and reachable."_s);
    }
    m_checking = false;
    emit changed();
    m_settings.refresh();
}

void ComponentPermissions::cancel()
{
    m_externalHandoff = false;
    dismiss();
}

void ComponentPermissions::panelWillHide()
{
    if (!m_setupPresented || m_externalHandoff)
        return;
    dismiss();
}

void ComponentPermissions::dismiss()
{
    // Put away by the user: nothing waits to be switched on, and what the setup last said goes with it, rather than
    // staying in General's helper row.
    m_pendingEnable.reset();
    m_message.clear();
    hidePresentation();
}

void ComponentPermissions::hidePresentation()
{
    m_setupPresented = false;
    m_componentID.reset();
    m_reviewOnly = false;
    ++m_refreshGeneration;
    ++m_presentationGeneration;
    ++m_enableIntentGeneration;
    emit changed();
}

void ComponentPermissions::applicationDidBecomeActive()
{
    m_externalHandoff = false;
    m_tasks.start([this] { return refresh(); });
}

void ComponentPermissions::previewInPanel(const QString &componentID, ComponentPermission permission)
{
    m_componentID = componentID;
    m_currentPermission = permission;
    m_ready.clear();
    m_reviewOnly = false;
    m_setupPresented = true;
    emit changed();
}

bool ComponentPermissions::isSettingUp(const QString &componentID) const
{
    return m_setupPresented && m_componentID == componentID;
}

bool ComponentPermissions::allRequiredReady() const
{
    return m_componentID && ComponentPermissionPolicy::missingRequired(*m_componentID, m_ready).empty();
}

bool ComponentPermissions::helperInstalled() const
{
    return m_helper.installState() == HelperInstallation::State::installed;
}

bool ComponentPermissions::helperNeedsApproval() const
{
    return m_helper.installState() == HelperInstallation::State::requiresApproval;
}

} // namespace orlune
