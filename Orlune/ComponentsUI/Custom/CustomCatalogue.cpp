#include "Orlune/ComponentsUI/Custom/CustomCatalogue.h"

#include "Orlune/Components/Custom/ComponentPrompts.h"
#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Settings/Model/SettingsModel.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace orlune {

CustomCatalogue::CustomCatalogue(ComponentStore &store, SettingsModel &model) : m_store(store), m_model(model)
{
    connect(&m_store, &ComponentStore::changed, this, &CustomCatalogue::changed);
    connect(&m_store, &ComponentStore::enablementChanged, this, &CustomCatalogue::changed);
    connect(&m_model, &SettingsModel::queryChanged, this, &CustomCatalogue::changed);
    connect(&m_model, &SettingsModel::showOnOnlyChanged, this, &CustomCatalogue::changed);
}

QVariantList CustomCatalogue::components() const
{
    const QString query = m_model.query();
    QVariantList list;
    for (const ComponentSpec &spec : m_store.components()) {
        const bool on = m_store.isEnabled(spec.id);
        if (m_model.showOnOnly() && !on)
            continue;
        if (!query.isEmpty() && !(spec.name + u' ' + spec.tagline).contains(query, Qt::CaseInsensitive))
            continue;
        list.append(QVariantMap{{u"id"_s, spec.id},
                                {u"name"_s, spec.name},
                                {u"tagline"_s, spec.tagline},
                                {u"iconLines"_s, spec.iconLines},
                                {u"on"_s, on}});
    }
    return list;
}

QStringList CustomCatalogue::visibleErrorIDs() const
{
    if (m_model.showOnOnly())
        return {};
    QStringList ids = m_store.errors().keys(); // a map's keys come sorted
    const QString query = m_model.query();
    if (!query.isEmpty())
        ids.removeIf([&](const QString &id) { return !id.contains(query, Qt::CaseInsensitive); });
    return ids;
}

QVariantList CustomCatalogue::invalid() const
{
    QVariantList list;
    for (const QString &id : visibleErrorIDs()) {
        const QStringList errors = m_store.errors().value(id);
        list.append(QVariantMap{{u"id"_s, id},
                                {u"message"_s, errors.isEmpty() ? u"This component has an error."_s : errors.first()}});
    }
    return list;
}

int CustomCatalogue::componentCount() const
{
    return int(m_store.components().size());
}

int CustomCatalogue::onCount() const
{
    return int(std::ranges::count_if(m_store.components(),
                                     [this](const ComponentSpec &spec) { return m_store.isEnabled(spec.id); }));
}

bool CustomCatalogue::shown() const
{
    return m_store.customComponentsEnabled() && (!components().isEmpty() || !visibleErrorIDs().isEmpty());
}

void CustomCatalogue::toggle(const QString &id)
{
    m_store.setEnabled(id, !m_store.isEnabled(id));
}

void CustomCatalogue::copyEditPrompt(const QString &id)
{
    m_store.copyPrompt(ComponentPrompts::edit(id));
}

void CustomCatalogue::copyFixPrompt(const QString &id)
{
    m_store.copyPrompt(ComponentPrompts::fix(id));
}

void CustomCatalogue::revealComponent(const QString &id)
{
    for (const ComponentSpec &spec : m_store.components())
        if (spec.id == id)
            QDesktopServices::openUrl(QUrl::fromLocalFile(spec.directory));
}

void CustomCatalogue::revealFolder(const QString &id)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(m_store.componentsDirectory()).filePath(id)));
}

void CustomCatalogue::remove(const QString &id)
{
    m_store.remove(id);
}

} // namespace orlune
