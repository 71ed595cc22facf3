#pragma once

#include "Orlune/Screens/ScreenEditorModel.h"
#include "Orlune/Screens/ScreenPromptSheetModel.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QQuickItem;

namespace orlune {

class Clock;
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
    /// The prompt sheet while the settings show it, made afresh at every presentation.
    Q_PROPERTY(QObject *promptSheet READ promptSheet NOTIFY promptSheetChanged)
    /// The editor while the settings show it, on a fresh draft at every presentation.
    Q_PROPERTY(QObject *editorSheet READ editorSheet NOTIFY editorSheetChanged)
    Q_PROPERTY(QString screensFolderUrl READ screensFolderUrl CONSTANT)
public:
    /// While `tourShown`, the prompt sheet copies nothing and its field takes no focus: the tour only explains it.
    ScreenPaneModel(
        CustomScreenStore &store, SettingsModel &settings, ScreenLibraryLoader &loader, Clock &clock,
        std::function<bool()> tourShown = [] { return false; });
    ~ScreenPaneModel() override;

    QObject *promptSheet() const { return m_promptSheet.get(); }
    ScreenEditorModel *editorSheet() const { return m_editorSheet.get(); }
    QString screensFolderUrl() const;

    QVariantList tabs() const;
    QVariantMap current() const;
    bool canCreateAnother() const;

    Q_INVOKABLE void editWithAgent();
    Q_INVOKABLE void createScreen();
    /// Removes the screen of that id, the one the user was asked about, and goes back to the components, also when
    /// the removal failed. A screen that has gone meanwhile leaves everything as it is.
    Q_INVOKABLE void deleteScreen(const QString &id);
    /// Goes back to the components when the tab is a screen's that is not there (gone, or no screen id at all), so
    /// that no empty page is shown: when the settings are built, and whenever the tab or the screens change.
    Q_INVOKABLE void leaveMissingScreen();
    /// Fills `host` with the shown compiled screen's view, or with the card that says why it could not load.
    Q_INVOKABLE QQuickItem *showCompiled(QQuickItem *host);

signals:
    void changed();
    void promptSheetChanged();
    void editorSheetChanged();

private:
    void presentPromptSheet();
    void presentEditorSheet();

    CustomScreenStore &m_store;
    SettingsModel &m_settings;
    ScreenLibraryLoader &m_loader;
    Clock &m_clock;
    std::function<bool()> m_tourShown;
    std::unique_ptr<ScreenPromptSheetModel> m_promptSheet;
    std::unique_ptr<ScreenEditorModel> m_editorSheet;
};

} // namespace orlune
