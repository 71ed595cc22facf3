#pragma once

#include "Orlune/Components/Engine/Permissions/ComponentPermission.h"
#include "Shared/Foundation/TaskScope.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

namespace orlune {

class HelperInstallation;
class OrluneNotifications;
class PermissionGatedEngine;
class SettingsSurface;

namespace platform {
class Permissions;
} // namespace platform

/// Stands between the user switching a component on and the engine doing it: while a permission is missing, the
/// enable waits here, the setup is shown in the settings, and once everything is granted the engine is asked again.
///
/// Every continuation notes the generations it depends on before it waits, and does nothing when one has moved:
/// a newer refresh, presentation, hiding or switch always wins over a late answer.
class ComponentPermissions : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool helperReachable READ helperReachable NOTIFY changed)
    Q_PROPERTY(QString componentID READ componentIDText NOTIFY changed)
    Q_PROPERTY(QString currentPermission READ currentPermissionText NOTIFY changed)
    Q_PROPERTY(bool reviewOnly READ reviewOnly NOTIFY changed)
    Q_PROPERTY(bool setupPresented READ setupPresented NOTIFY changed)
    Q_PROPERTY(bool allRequiredReady READ allRequiredReady NOTIFY changed)
public:
    struct Dependencies {
        Clock &clock;
        platform::Permissions &system;
        HelperInstallation &helper;
        OrluneNotifications &notifications;
        SettingsSurface &settings;
    };

    explicit ComponentPermissions(const Dependencies &dependencies);
    ~ComponentPermissions() override;

    void setEngine(PermissionGatedEngine *engine) { m_engine = engine; }
    /// What the machine lacks for the component is nothing a setup could grant, so it is never asked for.
    bool isUnsupported(const QString &componentID) const;

    const QSet<ComponentPermission> &ready() const { return m_ready; }
    const QString &message() const { return m_message; }
    bool checking() const { return m_checking; }
    bool helperReachable() const { return m_helperReachable; }
    const std::optional<QString> &componentID() const { return m_componentID; }
    ComponentPermission currentPermission() const { return m_currentPermission; }
    bool reviewOnly() const { return m_reviewOnly; }
    bool setupPresented() const { return m_setupPresented; }
    const std::optional<QString> &pendingEnable() const { return m_pendingEnable; }

    /// True when the gate takes the switch over, so that the caller must not switch the component now.
    bool interceptEnable(const QString &componentID, bool on);
    /// Shows the Accessibility setup, with System Settings opened, unless it is granted already.
    bool requireAccessibility(const QString &componentID);
    /// Probes every permission again and resumes a waiting enable.
    QCoro::Task<> refresh();
    /// For a detail page that has just opened: shows what is missing while that page is still the one shown.
    void presentRequirementsIfNeeded(const QString &componentID, const QString &route,
                                     std::function<bool(const QString &route)> isRouteCurrent);
    /// Shows the component's setup: what is missing, or, when all is ready, a review that says so.
    void showRequirements(const QString &componentID);
    /// Asks for the current permission, or sends the user where it is granted.
    Q_INVOKABLE void requestCurrent();
    void openSettings(std::optional<ComponentPermission> permission = std::nullopt);
    /// Whether the system has settings where permissions are granted, for `openSettings` to open.
    bool hasSystemSettings() const;
    Q_INVOKABLE void openCurrentSettings() { openSettings(); }
    Q_INVOKABLE void installHelperForAll();
    Q_INVOKABLE void cancel();
    void panelWillHide();
    Q_INVOKABLE void hidePresentation();
    /// Returning from System Settings checks everything again.
    void applicationDidBecomeActive();
    /// The user answered the location request.
    void locationAuthorizationChanged();
    void previewInPanel(const QString &componentID, ComponentPermission permission);

    bool isSettingUp(const QString &componentID) const;
    bool allRequiredReady() const;
    bool helperInstalled() const;
    bool helperNeedsApproval() const;

signals:
    void changed();

private:
    struct Generations {
        int refresh;
        int presentation;
        int enableIntent;
        bool operator==(const Generations &) const = default;
    };

    Generations generations() const
    {
        return {m_refreshGeneration, m_presentationGeneration, m_enableIntentGeneration};
    }
    QString componentIDText() const { return m_componentID.value_or(QString()); }
    QString currentPermissionText() const { return ComponentPermissionTexts::rawValue(m_currentPermission); }

    void probe();
    bool needs(const QString &componentID, ComponentPermission permission) const;
    void setReady(ComponentPermission permission, bool ready);
    void show(const QString &componentID, ComponentPermission permission, bool openSystemSettings, bool reviewOnly);
    void openDestination(ComponentPermission permission);
    void setMessage(const QString &message);
    void dismiss();
    QCoro::Task<> resumePending();
    QCoro::Task<> checkNotificationsThenResume(QString componentID, int intent);
    QCoro::Task<> checkHelperThenResume(QString componentID, int intent);
    QCoro::Task<> request(ComponentPermission permission, int presentation);
    QCoro::Task<> install();

    platform::Permissions &m_system;
    HelperInstallation &m_helper;
    OrluneNotifications &m_notifications;
    SettingsSurface &m_settings;
    PermissionGatedEngine *m_engine = nullptr;

    QSet<ComponentPermission> m_ready;
    QString m_message;
    bool m_checking = false;
    bool m_helperReachable = false;
    std::optional<QString> m_componentID;
    ComponentPermission m_currentPermission = ComponentPermission::accessibility;
    bool m_reviewOnly = false;
    bool m_setupPresented = false;

    std::optional<QString> m_pendingEnable;
    int m_refreshGeneration = 0;
    int m_enableIntentGeneration = 0;
    int m_presentationGeneration = 0;
    bool m_externalHandoff = false;
    TaskScope m_tasks;
};

} // namespace orlune
