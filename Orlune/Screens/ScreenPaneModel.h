#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

class QQuickItem;

namespace orlune {

class CustomScreenStore;
class ScreenLibraryLoader;
class SettingsModel;

/// What the settings bind to for custom screens: their tabs, and the page of the screen whose tab is shown.
class ScreenPaneModel : public QObject {
    Q_OBJECT
    /// [{id, title, icon}], in the store's order.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    /// The shown screen: {exists, id, title, subtitle, compiled, libraryReady, libraryPath, className, identity,
    /// empty, sections: [{title, blocks: [{kind, note, rows: [{id, name, tagline, known}]}]}]}.
    Q_PROPERTY(QVariantMap current READ current NOTIFY changed)
    Q_PROPERTY(bool canCreateAnother READ canCreateAnother NOTIFY changed)
public:
    ScreenPaneModel(CustomScreenStore &store, SettingsModel &settings, ScreenLibraryLoader &loader);

    QVariantList tabs() const;
    QVariantMap current() const;
    bool canCreateAnother() const;

    Q_INVOKABLE void editWithAgent();
    Q_INVOKABLE void createScreen();
    /// Removes the shown screen and goes back to the components, also when the removal failed.
    Q_INVOKABLE void deleteCurrent();
    /// Fills `host` with the shown compiled screen's view, or with the card that says why it could not load.
    Q_INVOKABLE QQuickItem *showCompiled(QQuickItem *host);

signals:
    void changed();

private:
    CustomScreenStore &m_store;
    SettingsModel &m_settings;
    ScreenLibraryLoader &m_loader;
};

} // namespace orlune
