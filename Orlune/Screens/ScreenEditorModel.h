#pragma once

#include "Orlune/Screens/CustomScreen.h"

#include <QObject>
#include <QVariantList>

#include <optional>

namespace orlune {

class CustomScreenStore;
class SettingsModel;

/// The editor of a native screen: a private draft that changes nothing until it is saved through the store. A
/// compiled part that the draft holds is carried through unchanged. Sections and blocks are addressed by their
/// place in the draft, as the sheet lists them.
class ScreenEditorModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool saved READ isSaved NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed)
    Q_PROPERTY(QString screenName READ screenName WRITE setScreenName NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY changed)
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY changed)
    Q_PROPERTY(QStringList icons READ icons CONSTANT)
    Q_PROPERTY(bool canAddSection READ canAddSection NOTIFY structureChanged)
    /// [{id, title, canAddBlock, blocks: [{id, kind, caption, note, canAddComponent, rows: [{id, name}]}]}]. It
    /// changes only when a section, block or component is added or removed, so typing keeps the fields in place.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY structureChanged)
public:
    static constexpr qsizetype maxSections = 6;
    static constexpr qsizetype maxBlocks = 8;
    static constexpr qsizetype maxComponents = 8;

    struct ComponentChoice {
        QString id;
        QString name;
        bool chosen;
    };

    /// A blank screen when there is none.
    ScreenEditorModel(CustomScreenStore &store, SettingsModel &settings, std::optional<CustomScreen> screen);

    CustomScreen &draft() { return m_draft; }
    const CustomScreen &draft() const { return m_draft; }
    /// Whether the store holds the draft's screen; that, not what the editor was opened with, decides the title.
    bool isSaved() const;
    QString title() const;
    /// Whether the normalized draft breaks no rule against the store's screens.
    bool canSave() const;
    /// The last refusal or write error; once shown it stays until the editor closes.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    QString screenName() const { return m_draft.title; }
    void setScreenName(const QString &name);
    QString subtitle() const { return m_draft.subtitle; }
    void setSubtitle(const QString &subtitle);
    QString icon() const { return m_draft.icon; }
    void setIcon(const QString &icon);
    static QStringList icons() { return CustomScreen::icons(); }
    QVariantList sections() const;

    bool canAddSection() const { return m_draft.sections.size() < maxSections; }
    Q_INVOKABLE void addSection();
    /// Every section with that id.
    Q_INVOKABLE void removeSection(const QString &id);
    Q_INVOKABLE void setSectionTitle(int section, const QString &title);
    bool canAddBlock(qsizetype section) const;
    void addBlock(qsizetype section, CustomScreenBlock::Kind kind);
    /// "note", "components" or "status".
    Q_INVOKABLE void addBlock(int section, const QString &kind);
    /// Wherever a block with that id occurs.
    Q_INVOKABLE void removeBlock(const QString &id);
    Q_INVOKABLE void setNote(int section, int block, const QString &note);

    /// Every built-in component, in catalogue order, marked when the block holds it.
    QList<ComponentChoice> componentChoices(qsizetype section, qsizetype block) const;
    /// As `componentChoices`, for the sheet: [{label, value, checked}].
    Q_INVOKABLE QVariantList componentMenu(int section, int block) const;
    bool canAddComponent(qsizetype section, qsizetype block) const;
    /// Adds an id the block does not hold yet; choosing one it holds changes nothing.
    Q_INVOKABLE void addComponent(int section, int block, const QString &id);
    /// Every occurrence of that id in the block.
    Q_INVOKABLE void removeComponent(int section, int block, const QString &id);
    /// The catalogue's name, or the id itself for a custom component or one that names nothing.
    static QString componentName(const QString &id);
    /// "NOTE", "COMPONENTS" or "STATUS".
    static QString caption(CustomScreenBlock::Kind kind);

    /// Saves through the store and shows the screen's tab. False when the store refused or could not write; the
    /// reason is then the error message.
    Q_INVOKABLE bool save();
    /// Removes the screen, and leaves its tab for the components if the settings show it.
    Q_INVOKABLE void remove();

signals:
    void changed();
    void structureChanged();

private:
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    CustomScreenBlock *block(qsizetype section, qsizetype block);
    const CustomScreenBlock *block(qsizetype section, qsizetype block) const;
    void restructured();

    CustomScreenStore &m_store;
    SettingsModel &m_settings;
    CustomScreen m_draft;
    std::optional<QString> m_errorMessage;
};

} // namespace orlune
