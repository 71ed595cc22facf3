#include "Orlune/Screens/ScreenEditorModel.h"

#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Screens/CustomScreenStore.h"

namespace orlune {

using namespace Qt::StringLiterals;

ScreenEditorModel::ScreenEditorModel(CustomScreenStore &store, std::optional<CustomScreen> screen)
    : m_store(store)
    , m_draft(screen ? std::move(*screen) : CustomScreen::blank())
{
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
    if (canAddSection())
        m_draft.sections.append({QUuid::createUuid(), {}, {}});
}

void ScreenEditorModel::removeSection(const QUuid &id)
{
    m_draft.sections.removeIf([&](const CustomScreenSection &section) { return section.id == id; });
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
}

void ScreenEditorModel::removeBlock(const QUuid &id)
{
    for (CustomScreenSection &section : m_draft.sections)
        section.blocks.removeIf([&](const CustomScreenBlock &block) { return block.id == id; });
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

bool ScreenEditorModel::canAddComponent(qsizetype section, qsizetype index) const
{
    const CustomScreenBlock *found = block(section, index);
    return found && found->componentIDs.size() < maxComponents;
}

void ScreenEditorModel::addComponent(qsizetype section, qsizetype index, const QString &id)
{
    CustomScreenBlock *found = block(section, index);
    if (found && canAddComponent(section, index) && !found->componentIDs.contains(id))
        found->componentIDs.append(id);
}

void ScreenEditorModel::removeComponent(qsizetype section, qsizetype index, qsizetype component)
{
    CustomScreenBlock *found = block(section, index);
    if (found && component >= 0 && component < found->componentIDs.size())
        found->componentIDs.removeAt(component);
}

QString ScreenEditorModel::componentName(const QString &id)
{
    return ComponentCatalog::name(id);
}

QString ScreenEditorModel::caption(CustomScreenBlock::Kind kind)
{
    return kindName(kind).toUpper();
}

std::optional<QString> ScreenEditorModel::save()
{
    if (const auto problem =
            CustomScreenStore::validationProblem(CustomScreenStore::normalized(m_draft), m_store.screens())) {
        m_errorMessage = problem;
        return std::nullopt;
    }
    if (const auto saved = m_store.save(m_draft); !saved) {
        m_errorMessage = saved.error().message;
        return std::nullopt;
    }
    return CustomScreenRoute::tab(m_draft.id);
}

QString ScreenEditorModel::remove(const QString &currentTab)
{
    m_store.remove(m_draft.id);
    return currentTab == CustomScreenRoute::tab(m_draft.id) ? u"components"_s : currentTab;
}

} // namespace orlune
