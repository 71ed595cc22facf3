#include "Orlune/Screens/ScreenEditorModel.h"

#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Settings/Model/SettingsModel.h"

namespace orlune {

using namespace Qt::StringLiterals;

ScreenEditorModel::ScreenEditorModel(CustomScreenStore &store, SettingsModel &settings,
                                     std::optional<CustomScreen> screen)
    : m_store(store)
    , m_settings(settings)
    , m_draft(screen ? std::move(*screen) : CustomScreen::blank())
{
    // The list may change under the open editor: its title, Delete and Save follow it, the draft stays.
    connect(&store, &CustomScreenStore::changed, this, &ScreenEditorModel::changed);
}

void ScreenEditorModel::restructured()
{
    emit structureChanged();
    emit changed();
}

void ScreenEditorModel::setScreenName(const QString &name)
{
    if (std::exchange(m_draft.title, name) != name)
        emit changed();
}

void ScreenEditorModel::setSubtitle(const QString &subtitle)
{
    if (std::exchange(m_draft.subtitle, subtitle) != subtitle)
        emit changed();
}

void ScreenEditorModel::setIcon(const QString &icon)
{
    if (CustomScreen::icons().contains(icon) && std::exchange(m_draft.icon, icon) != icon)
        emit changed();
}

QVariantList ScreenEditorModel::sections() const
{
    QVariantList sections;
    for (qsizetype s = 0; s < m_draft.sections.size(); ++s) {
        const CustomScreenSection &section = m_draft.sections[s];
        QVariantList blocks;
        for (qsizetype b = 0; b < section.blocks.size(); ++b) {
            const CustomScreenBlock &each = section.blocks[b];
            QVariantList rows;
            for (const QString &id : each.componentIDs)
                rows.append(QVariantMap{{u"id"_s, id}, {u"name"_s, componentName(id)}});
            blocks.append(QVariantMap{{u"id"_s, lowerUuidText(each.id)},
                                      {u"kind"_s, kindName(each.kind)},
                                      {u"caption"_s, caption(each.kind)},
                                      {u"note"_s, each.note},
                                      {u"canAddComponent"_s, canAddComponent(s, b)},
                                      {u"rows"_s, rows}});
        }
        sections.append(QVariantMap{{u"id"_s, lowerUuidText(section.id)},
                                    {u"title"_s, section.title},
                                    {u"canAddBlock"_s, canAddBlock(s)},
                                    {u"blocks"_s, blocks}});
    }
    return sections;
}

bool ScreenEditorModel::isSaved() const
{
    return m_store.screen(m_draft.id).has_value();
}

QString ScreenEditorModel::title() const
{
    return isSaved() ? u"Edit screen"_s : u"Create a screen"_s;
}

bool ScreenEditorModel::canSave() const
{
    return !CustomScreenStore::validationProblem(CustomScreenStore::normalized(m_draft), m_store.screens());
}

void ScreenEditorModel::addSection()
{
    if (!canAddSection())
        return;
    m_draft.sections.append({QUuid::createUuid(), {}, {}});
    restructured();
}

void ScreenEditorModel::removeSection(const QString &id)
{
    const QUuid uuid(id);
    m_draft.sections.removeIf([&](const CustomScreenSection &section) { return section.id == uuid; });
    restructured();
}

void ScreenEditorModel::setSectionTitle(int section, const QString &title)
{
    if (section < 0 || section >= m_draft.sections.size())
        return;
    if (std::exchange(m_draft.sections[section].title, title) != title)
        emit changed();
}

bool ScreenEditorModel::canAddBlock(qsizetype section) const
{
    return section >= 0 && section < m_draft.sections.size() && m_draft.sections[section].blocks.size() < maxBlocks;
}

void ScreenEditorModel::addBlock(qsizetype section, CustomScreenBlock::Kind kind)
{
    if (!canAddBlock(section))
        return;
    using Kind = CustomScreenBlock::Kind;
    m_draft.sections[section].blocks.append(kind == Kind::note             ? CustomScreenBlock::noteBlock()
                                                : kind == Kind::components ? CustomScreenBlock::componentsBlock()
                                                                           : CustomScreenBlock::statusBlock());
    restructured();
}

void ScreenEditorModel::addBlock(int section, const QString &kind)
{
    if (const std::optional<CustomScreenBlock::Kind> known = kindFromName(kind))
        addBlock(qsizetype(section), *known);
}

void ScreenEditorModel::removeBlock(const QString &id)
{
    const QUuid uuid(id);
    for (CustomScreenSection &section : m_draft.sections)
        section.blocks.removeIf([&](const CustomScreenBlock &block) { return block.id == uuid; });
    restructured();
}

void ScreenEditorModel::setNote(int section, int index, const QString &note)
{
    if (CustomScreenBlock *found = block(section, index); found && std::exchange(found->note, note) != note)
        emit changed();
}

CustomScreenBlock *ScreenEditorModel::block(qsizetype section, qsizetype index)
{
    return const_cast<CustomScreenBlock *>(std::as_const(*this).block(section, index));
}

const CustomScreenBlock *ScreenEditorModel::block(qsizetype section, qsizetype index) const
{
    if (section < 0 || section >= m_draft.sections.size())
        return nullptr;
    const QList<CustomScreenBlock> &blocks = m_draft.sections[section].blocks;
    return index >= 0 && index < blocks.size() ? &blocks[index] : nullptr;
}

QList<ScreenEditorModel::ComponentChoice> ScreenEditorModel::componentChoices(qsizetype section, qsizetype index) const
{
    const CustomScreenBlock *found = block(section, index);
    QList<ComponentChoice> choices;
    for (const ComponentDefinition &definition : ComponentCatalog::all())
        choices.append({definition.id, definition.name, found && found->componentIDs.contains(definition.id)});
    return choices;
}

QVariantList ScreenEditorModel::componentMenu(int section, int index) const
{
    QVariantList menu;
    for (const ComponentChoice &choice : componentChoices(section, index))
        menu.append(QVariantMap{{u"label"_s, choice.name}, {u"value"_s, choice.id}, {u"checked"_s, choice.chosen}});
    return menu;
}

bool ScreenEditorModel::canAddComponent(qsizetype section, qsizetype index) const
{
    const CustomScreenBlock *found = block(section, index);
    return found && found->componentIDs.size() < maxComponents;
}

void ScreenEditorModel::addComponent(int section, int index, const QString &id)
{
    CustomScreenBlock *found = block(section, index);
    if (!found || !canAddComponent(section, index) || found->componentIDs.contains(id))
        return;
    found->componentIDs.append(id);
    restructured();
}

void ScreenEditorModel::removeComponent(int section, int index, const QString &id)
{
    if (CustomScreenBlock *found = block(section, index); found && found->componentIDs.removeAll(id) > 0)
        restructured();
}

QString ScreenEditorModel::componentName(const QString &id)
{
    return ComponentCatalog::name(id);
}

QString ScreenEditorModel::caption(CustomScreenBlock::Kind kind)
{
    return kindName(kind).toUpper();
}

bool ScreenEditorModel::save()
{
    if (const auto problem =
            CustomScreenStore::validationProblem(CustomScreenStore::normalized(m_draft), m_store.screens())) {
        m_errorMessage = problem;
        emit changed();
        return false;
    }
    if (const auto saved = m_store.save(m_draft); !saved) {
        m_errorMessage = saved.error().message;
        emit changed();
        return false;
    }
    m_settings.setTab(CustomScreenRoute::tab(m_draft.id));
    return true;
}

void ScreenEditorModel::remove()
{
    // A removal that fails shows in the store's last error; the editor closes all the same.
    m_store.remove(m_draft.id);
    if (m_settings.tab() == CustomScreenRoute::tab(m_draft.id))
        m_settings.setTab(u"components"_s);
}

} // namespace orlune
