#pragma once

#include "Orlune/Screens/CustomScreen.h"

#include <optional>

namespace orlune {

class CustomScreenStore;

/// The editor of a native screen: a private draft that changes nothing until it is saved through the store. A
/// compiled part that the draft holds is carried through unchanged.
class ScreenEditorModel {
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
    ScreenEditorModel(CustomScreenStore &store, std::optional<CustomScreen> screen);

    CustomScreen &draft() { return m_draft; }
    const CustomScreen &draft() const { return m_draft; }
    /// Whether the store holds the draft's screen; that, not what the editor was opened with, decides the title.
    bool isSaved() const;
    QString title() const;
    /// Whether the normalized draft breaks no rule against the store's screens.
    bool canSave() const;
    /// The last refusal or write error; once shown it stays until the editor closes.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    bool canAddSection() const { return m_draft.sections.size() < maxSections; }
    void addSection();
    /// Every section with that id.
    void removeSection(const QUuid &id);
    bool canAddBlock(qsizetype section) const;
    void addBlock(qsizetype section, CustomScreenBlock::Kind kind);
    /// Wherever a block with that id occurs.
    void removeBlock(const QUuid &id);

    /// Every built-in component, in catalogue order, marked when the block holds it.
    QList<ComponentChoice> componentChoices(qsizetype section, qsizetype block) const;
    bool canAddComponent(qsizetype section, qsizetype block) const;
    void addComponent(qsizetype section, qsizetype block, const QString &id);
    void removeComponent(qsizetype section, qsizetype block, qsizetype index);
    /// The catalogue's name, or the id itself for a custom component or one that names nothing.
    static QString componentName(const QString &id);
    /// "NOTE", "COMPONENTS" or "STATUS".
    static QString caption(CustomScreenBlock::Kind kind);

    /// The tab to select after a successful save; nothing when the store refused or could not write.
    std::optional<QString> save();
    /// Removes the screen and gives the tab to show next: away from the screen's own tab, else the one shown.
    QString remove(const QString &currentTab);

private:
    CustomScreenBlock *block(qsizetype section, qsizetype block);
    const CustomScreenBlock *block(qsizetype section, qsizetype block) const;

    CustomScreenStore &m_store;
    CustomScreen m_draft;
    std::optional<QString> m_errorMessage;
};

} // namespace orlune
