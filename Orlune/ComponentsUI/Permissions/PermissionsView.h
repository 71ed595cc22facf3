#pragma once

#include "Platform/Words.h"
#include "Shared/Foundation/TaskScope.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace orlune {

class ComponentPermissions;

/// The permission gate as the settings show it: the setup panel's state, the status lines of a detail page, and
/// the helper rows of General.
class PermissionsView : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool setupPresented READ setupPresented NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool helperReachable READ helperReachable NOTIFY changed)
    Q_PROPERTY(bool helperInstalled READ helperInstalled NOTIFY changed)
    Q_PROPERTY(bool helperNeedsApproval READ helperNeedsApproval NOTIFY changed)
    Q_PROPERTY(QVariantMap setup READ setup NOTIFY changed)
    /// The running application, as the file that the Accessibility tile hands to a drag.
    Q_PROPERTY(QUrl applicationUrl READ applicationUrl CONSTANT)
public:
    /// Its texts are said in `words`.
    PermissionsView(Clock &clock, ComponentPermissions &permissions, platform::Words words = {});

    bool setupPresented() const;
    bool checking() const;
    QString message() const;
    bool helperReachable() const;
    bool helperInstalled() const;
    bool helperNeedsApproval() const;
    /// The setup panel's texts and choices.
    QVariantMap setup() const;
    QUrl applicationUrl() const;

    /// One row per requirement of the component: {title, status, granted}.
    Q_INVOKABLE QVariantList statusRows(const QString &componentID) const;

    Q_INVOKABLE void refresh();
    /// Checks again, then presents the setup for the component while its page is still the one shown.
    Q_INVOKABLE void setUp(const QString &componentID);
    /// For a detail page that has just opened: shows what is missing while the route is still current.
    void presentRequirementsIfNeeded(const QString &componentID, const QString &route,
                                     std::function<bool(const QString &route)> isRouteCurrent);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void primaryAction();
    Q_INVOKABLE void openCurrentSettings();
    Q_INVOKABLE void openHelperSettings();
    Q_INVOKABLE void installHelperForAll();
    /// Opens the folder that holds the running application, so it can be dragged from there.
    Q_INVOKABLE void revealApplication();

signals:
    void changed();
    /// A check asked for by `refresh()` has completed.
    void refreshed();

private:
    ComponentPermissions &m_permissions;
    TaskScope m_tasks;
    platform::Words m_words;
};

} // namespace orlune
