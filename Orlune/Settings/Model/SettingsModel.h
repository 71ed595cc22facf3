#pragma once

#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Components/Engine/Neighbours/SettingsSurface.h"
#include "Platform/Words.h"

#include <QObject>
#include <QSet>
#include <QUuid>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace orlune {

class ComponentEngine;
class ComponentPermissions;

/// The one state object of the settings in the panel: which pane, the catalogue's search and filter, the open
/// detail page, the sheet shown, two notices, and a mirror of the enabled built-in components. It keeps nothing
/// between runs. Assigning a property only publishes the change.
class SettingsModel : public QObject, public SettingsSurface {
    Q_OBJECT
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(bool panelPresented READ panelPresented WRITE setPanelPresented NOTIFY panelPresentedChanged)
    Q_PROPERTY(bool panelSettled READ panelSettled WRITE setPanelSettled NOTIFY panelSettledChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool showOnOnly READ showOnOnly WRITE setShowOnOnly NOTIFY showOnOnlyChanged)
    Q_PROPERTY(QString selectedComponent READ selectedComponentText NOTIFY selectedComponentChanged)
    Q_PROPERTY(QString detailComponent READ detailComponentText NOTIFY detailComponentChanged)
    Q_PROPERTY(bool showMakeYourOwnAtLaunch READ showMakeYourOwnAtLaunch WRITE setShowMakeYourOwnAtLaunch NOTIFY
                   showMakeYourOwnAtLaunchChanged)
    Q_PROPERTY(bool showMakeYourOwn READ showMakeYourOwn WRITE setShowMakeYourOwn NOTIFY showMakeYourOwnChanged)
    Q_PROPERTY(bool showScreenEditor READ showScreenEditor NOTIFY showScreenEditorChanged)
    Q_PROPERTY(bool showScreenPrompt READ showScreenPrompt NOTIFY showScreenPromptChanged)
    Q_PROPERTY(QString cleaningLockMessage READ cleaningLockMessage NOTIFY cleaningLockMessageChanged)
    Q_PROPERTY(QString enablementNotice READ enablementNotice WRITE setEnablementNotice NOTIFY enablementNoticeChanged)
    Q_PROPERTY(qint64 detailBackRequest READ detailBackRequest NOTIFY detailBackRequestChanged)
    Q_PROPERTY(QStringList enabled READ enabledList NOTIFY enabledChanged)
    Q_PROPERTY(int onCount READ onCount NOTIFY enabledChanged)
    Q_PROPERTY(bool anyModalPresented READ anyModalPresented NOTIFY modalChanged)

public:
    struct Dependencies {
        ComponentEngine &engine;
        ComponentPermissions &permissions;
        /// While the guided tour is shown, no switch changes anything.
        std::function<bool()> tourPresented = [] { return false; };
        /// How the catalogue and the notices are said on this platform.
        platform::Words words = {};
    };

    /// The engine is made after the model, since it reports to it; it is attached before anything is shown.
    SettingsModel() = default;
    explicit SettingsModel(Dependencies dependencies) { attach(std::move(dependencies)); }
    void attach(Dependencies dependencies);

    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    bool panelPresented() const { return m_panelPresented; }
    void setPanelPresented(bool presented);
    bool panelSettled() const { return m_panelSettled; }
    void setPanelSettled(bool settled);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool showOnOnly() const { return m_showOnOnly; }
    void setShowOnOnly(bool onOnly);
    std::optional<QString> selectedComponent() const { return m_selected; }
    Q_INVOKABLE void setSelectedComponent(const QString &componentID);
    void setSelectedComponent(std::optional<QString> componentID);
    const ComponentDefinition *detailDefinition() const;
    std::optional<QString> detailComponent() const override { return m_detail; }
    /// Only ids of the catalogue are shown; another is taken as none.
    void setDetailComponent(std::optional<QString> componentID);
    Q_INVOKABLE void setDetailComponent(const QString &componentID);
    bool showMakeYourOwnAtLaunch() const { return m_makeYourOwnAtLaunch; }
    void setShowMakeYourOwnAtLaunch(bool show);
    bool showMakeYourOwn() const { return m_makeYourOwn; }
    void setShowMakeYourOwn(bool show);
    bool showScreenEditor() const { return m_screenEditor; }
    std::optional<QUuid> screenEditorID() const { return m_screenEditorID; }
    bool showScreenPrompt() const { return m_screenPrompt; }
    std::optional<QUuid> screenPromptID() const { return m_screenPromptID; }
    QString cleaningLockMessage() const { return m_cleaningLockMessage; }
    void setCleaningLockMessage(const QString &message) override;
    QString enablementNotice() const { return m_enablementNotice; }
    void setEnablementNotice(const QString &notice) override;
    qint64 detailBackRequest() const { return m_detailBackRequest; }
    const QSet<QString> &enabled() const { return m_enabled; }

    /// The platform's words, in which every built-in text of the settings is shown.
    const platform::Words &words() const { return m_words; }

    Q_INVOKABLE bool isOn(const QString &componentID) const { return m_enabled.contains(componentID); }
    /// While the guided tour is shown, the controls it explains only show.
    bool tourPresented() const { return m_deps && m_deps->tourPresented(); }
    /// The one way the interface switches a built-in component.
    Q_INVOKABLE void setOn(const QString &componentID, bool on);
    /// Takes in the engine's enabled set, always publishing.
    Q_INVOKABLE void refresh() override;
    Q_INVOKABLE void requestDetailBack();

    /// What one Escape walks back from, wherever the keyboard is in the settings, innermost first.
    enum class BackStep { none, setup, sheet, detail, search };
    /// None at the top of a pane, where Escape closes the settings, and while the tour is shown, which Escape leaves.
    BackStep backStep(bool searchFocused) const;
    /// Takes that step: closes the setup or the sheet shown, closes the open page, or clears the search. False when
    /// there was none to take.
    Q_INVOKABLE bool stepBack(bool searchFocused);
    int onCount() const;
    bool anyModalPresented() const { return m_makeYourOwn || m_screenEditor || m_screenPrompt; }

    void beginScreenEditor(std::optional<QUuid> screen);
    Q_INVOKABLE void closeScreenEditor();
    void beginScreenPrompt(std::optional<QUuid> screen);
    Q_INVOKABLE void closeScreenPrompt();

    /// The built-in definitions of a category that pass the On filter and the search, in catalogue order.
    std::vector<const ComponentDefinition *> components(ComponentCategory category) const;
    /// The card's line and the page's sentence as this machine shows them: in its words, and for a component that it
    /// cannot run, saying so rather than describing what would happen.
    QString tagline(const ComponentDefinition &definition) const;
    QString detail(const ComponentDefinition &definition) const;
    bool isUnsupported(const QString &componentID) const;

    /// For QML: {category, title, components: [{id, name, tagline, icon, needsHelper}]}, empty groups left out.
    Q_INVOKABLE QVariantList visibleGroups() const;
    Q_INVOKABLE QVariantMap definition(const QString &componentID) const;

    // SettingsSurface
    void closeMakeYourOwn() override { setShowMakeYourOwn(false); }
    bool isPanelVisible() const override { return m_panelPresented; }
    void openSettings(const QString &tab) override;

signals:
    void tabChanged();
    void panelPresentedChanged();
    void panelSettledChanged();
    void queryChanged();
    void showOnOnlyChanged();
    void selectedComponentChanged();
    void detailComponentChanged();
    void showMakeYourOwnAtLaunchChanged();
    void showMakeYourOwnChanged();
    void showScreenEditorChanged();
    void showScreenPromptChanged();
    void cleaningLockMessageChanged();
    void enablementNoticeChanged();
    void detailBackRequestChanged();
    void enabledChanged();
    void modalChanged();
    /// Someone outside asked for the settings to be shown.
    void settingsRequested(const QString &tab);

private:
    QString selectedComponentText() const { return m_selected.value_or(QString()); }
    QString detailComponentText() const { return m_detail.value_or(QString()); }
    QStringList enabledList() const;
    QString searchText(const ComponentDefinition &definition) const;
    QVariantMap card(const ComponentDefinition &definition) const;
    void setScreenEditor(bool shown);
    void setScreenPrompt(bool shown);

    std::optional<Dependencies> m_deps;
    platform::Words m_words;
    QString m_tab = QStringLiteral("components");
    bool m_panelPresented = false;
    bool m_panelSettled = false;
    QString m_query;
    bool m_showOnOnly = false;
    std::optional<QString> m_selected;
    std::optional<QString> m_detail;
    bool m_makeYourOwnAtLaunch = false;
    bool m_makeYourOwn = false;
    bool m_screenEditor = false;
    std::optional<QUuid> m_screenEditorID;
    bool m_screenPrompt = false;
    std::optional<QUuid> m_screenPromptID;
    QString m_cleaningLockMessage;
    QString m_enablementNotice;
    qint64 m_detailBackRequest = 0;
    QSet<QString> m_enabled;
    /// The component whose switch-on the notice is about, so that the notice goes once it has come on.
    std::optional<QString> m_noticeComponent;
};

} // namespace orlune
