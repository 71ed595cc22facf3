#include "Orlune/ComponentsUI/Permissions/PermissionsView.h"

#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/ComponentsUI/Permissions/SetupPanelState.h"
#include "Shared/Foundation/Bundle.h"

#include <QDesktopServices>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace orlune {

namespace {

QString toneName(SetupPanelState::Tone tone)
{
    switch (tone) {
    case SetupPanelState::Tone::green:
        return u"green"_s;
    case SetupPanelState::Tone::orange:
        return u"orange"_s;
    case SetupPanelState::Tone::gold:
        break;
    }
    return u"gold"_s;
}

} // namespace

PermissionsView::PermissionsView(Clock &clock, ComponentPermissions &permissions, platform::Words words)
    : m_permissions(permissions)
    , m_tasks(clock)
    , m_words(std::move(words))
{
    connect(&m_permissions, &ComponentPermissions::changed, this, &PermissionsView::changed);
}

bool PermissionsView::setupPresented() const
{
    return m_permissions.setupPresented();
}

bool PermissionsView::checking() const
{
    return m_permissions.checking();
}

QString PermissionsView::message() const
{
    return m_words.say(m_permissions.message());
}

bool PermissionsView::helperReachable() const
{
    return m_permissions.helperReachable();
}

bool PermissionsView::helperInstalled() const
{
    return m_permissions.helperInstalled();
}

bool PermissionsView::helperNeedsApproval() const
{
    return m_permissions.helperNeedsApproval();
}

QVariantMap PermissionsView::setup() const
{
    using Helper = SetupPanelState::HelperState;
    const ComponentPermission current = m_permissions.currentPermission();
    const bool currentReady = m_permissions.ready().contains(current);
    const SetupPanelState s = SetupPanelState::decide({
        .componentID = m_permissions.componentID(),
        .current = current,
        .checking = m_permissions.checking(),
        .reviewOnly = m_permissions.reviewOnly(),
        .allRequiredReady = m_permissions.allRequiredReady(),
        .helperReachable = m_permissions.helperReachable(),
        .helper = m_permissions.helperNeedsApproval() ? Helper::requiresApproval
            : m_permissions.helperInstalled()         ? Helper::installed
                                                      : Helper::notInstalled,
        .currentGranted = currentReady && (current != ComponentPermission::helper || m_permissions.helperReachable()),
        .systemSettings = m_permissions.hasSystemSettings(),
    });
    return {{u"title"_s, m_words.say(s.title)},
            {u"subtitle"_s, m_words.say(s.subtitle)},
            {u"status"_s, m_words.say(s.status)},
            {u"statusSymbol"_s, s.statusSymbol},
            {u"tone"_s, toneName(s.tone)},
            {u"complete"_s, s.complete},
            {u"showsGranted"_s, s.showsGranted},
            {u"showsHelperReachable"_s, s.showsHelperReachable},
            {u"explanation"_s, m_words.say(s.explanation)},
            {u"showsAppTile"_s, s.showsAppTile},
            {u"showsCheckAgain"_s, s.showsCheckAgain},
            {u"primaryTitle"_s, m_words.say(s.primaryTitle)},
            {u"showsSettingsLink"_s, s.showsSettingsLink},
            {u"message"_s, message()}};
}

QVariantList PermissionsView::statusRows(const QString &componentID) const
{
    QVariantList rows;
    if (m_permissions.isUnsupported(componentID))
        return rows;
    for (const ComponentPermissionRequirement &requirement : ComponentPermissionPolicy::requirements(componentID)) {
        const bool inReady = m_permissions.ready().contains(requirement.permission);
        const bool isHelper = requirement.permission == ComponentPermission::helper;
        const bool granted = inReady && (!isHelper || m_permissions.helperReachable());
        QString word;
        if (isHelper && inReady)
            word = granted ? u"ready"_s : u"installed — not reachable yet"_s;
        else if (requirement.required || granted)
            word = granted ? u"ready"_s : u"setup required"_s;
        else
            word = u"optional typing protection"_s;
        rows.append(QVariantMap{
            {u"title"_s, m_words.say(ComponentPermissionTexts::title(requirement.permission)) + u" — "_s + word},
            {u"granted"_s, granted}});
    }
    return rows;
}

void PermissionsView::presentRequirementsIfNeeded(const QString &componentID, const QString &route,
                                                  std::function<bool(const QString &)> isRouteCurrent)
{
    m_permissions.presentRequirementsIfNeeded(componentID, route, std::move(isRouteCurrent));
}

void PermissionsView::refresh()
{
    m_tasks.start([this]() -> QCoro::Task<> {
        co_await m_permissions.refresh();
        emit refreshed();
    });
}

void PermissionsView::setUp(const QString &componentID)
{
    m_permissions.showRequirements(componentID);
}

void PermissionsView::cancel()
{
    m_permissions.cancel();
}

void PermissionsView::primaryAction()
{
    const QVariantMap state = setup();
    if (state.value(u"complete"_s).toBool())
        return cancel();
    // Only the helper waits on a settings page for approval; every other permission is asked for.
    if (m_permissions.currentPermission() == ComponentPermission::helper && m_permissions.helperNeedsApproval())
        return m_permissions.openSettings();
    m_permissions.requestCurrent();
}

void PermissionsView::openCurrentSettings()
{
    m_permissions.openSettings();
}

void PermissionsView::openHelperSettings()
{
    m_permissions.openSettings(ComponentPermission::helper);
}

void PermissionsView::installHelperForAll()
{
    m_permissions.installHelperForAll();
}

QUrl PermissionsView::applicationUrl() const
{
    return QUrl::fromLocalFile(Bundle::current().path());
}

void PermissionsView::revealApplication()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(Bundle::current().path()).absolutePath()));
}

} // namespace orlune
