#include "Orlune/Settings/Model/SettingsModel.h"

#include "Orlune/Components/Engine/Catalog/ComponentCapabilityPolicy.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"

using namespace Qt::StringLiterals;

namespace orlune {

namespace {

const QString setupPendingNotice = u"Finish the setup window to turn this on."_s;
const QString unsupportedTagline = u"Unsupported on this computer."_s;

/// Publishes only a change: observers act on each publication (the catalogue scrolls to its top on a new filter),
/// so an equal value set again must reach none of them.
template<typename T, typename Signal>
void assign(SettingsModel *model, T &field, T value, Signal changed)
{
    if (field == value)
        return;
    field = std::move(value);
    emit(model->*changed)();
}

} // namespace

QString SettingsModel::tagline(const ComponentDefinition &definition) const
{
    return isUnsupported(definition.id) ? unsupportedTagline : m_words.say(definition.tagline);
}

QString SettingsModel::detail(const ComponentDefinition &definition) const
{
    // What the component would do on a machine that has what it needs is no description of it here.
    return isUnsupported(definition.id) ? m_words.say(definition.tagline) : m_words.say(definition.detail);
}

bool SettingsModel::isUnsupported(const QString &componentID) const
{
    return m_deps && m_deps->engine.isUnsupported(componentID);
}

QString SettingsModel::searchText(const ComponentDefinition &definition) const
{
    return (m_words.say(definition.name) + u' ' + tagline(definition) + u' ' + detail(definition)).toLower();
}

QVariantMap SettingsModel::card(const ComponentDefinition &definition) const
{
    return {{u"id"_s, definition.id},
            {u"name"_s, m_words.say(definition.name)},
            {u"tagline"_s, tagline(definition)},
            {u"detail"_s, detail(definition)},
            {u"icon"_s, definition.icon},
            {u"category"_s, ComponentCategories::rawValue(definition.category)},
            {u"needsHelper"_s, definition.needsHelper}};
}

void SettingsModel::attach(Dependencies dependencies)
{
    m_deps.emplace(std::move(dependencies));
    m_words = m_deps->words;
    m_enabled = m_deps->engine.enabledIDs();
    connect(&m_deps->engine, &ComponentEngine::componentEnablementChanged, this, &SettingsModel::refresh);
    for (auto changed : {&SettingsModel::showMakeYourOwnChanged, &SettingsModel::showScreenEditorChanged,
                         &SettingsModel::showScreenPromptChanged})
        connect(this, changed, this, &SettingsModel::modalChanged);
}

void SettingsModel::setTab(const QString &tab)
{
    assign(this, m_tab, tab, &SettingsModel::tabChanged);
}

void SettingsModel::setPanelPresented(bool presented)
{
    assign(this, m_panelPresented, presented, &SettingsModel::panelPresentedChanged);
}

void SettingsModel::setPanelSettled(bool settled)
{
    assign(this, m_panelSettled, settled, &SettingsModel::panelSettledChanged);
}

void SettingsModel::setQuery(const QString &query)
{
    assign(this, m_query, query, &SettingsModel::queryChanged);
}

void SettingsModel::setShowOnOnly(bool onOnly)
{
    assign(this, m_showOnOnly, onOnly, &SettingsModel::showOnOnlyChanged);
}

void SettingsModel::setSelectedComponent(std::optional<QString> componentID)
{
    assign(this, m_selected, std::move(componentID), &SettingsModel::selectedComponentChanged);
}

void SettingsModel::setSelectedComponent(const QString &componentID)
{
    setSelectedComponent(componentID.isEmpty() ? std::nullopt : std::optional(componentID));
}

const ComponentDefinition *SettingsModel::detailDefinition() const
{
    return m_detail ? ComponentCatalog::definition(*m_detail) : nullptr;
}

void SettingsModel::setDetailComponent(std::optional<QString> componentID)
{
    if (componentID && !ComponentCatalog::definition(*componentID))
        componentID.reset();
    assign(this, m_detail, std::move(componentID), &SettingsModel::detailComponentChanged);
}

void SettingsModel::setDetailComponent(const QString &componentID)
{
    setDetailComponent(componentID.isEmpty() ? std::nullopt : std::optional(componentID));
}

void SettingsModel::setShowMakeYourOwnAtLaunch(bool show)
{
    assign(this, m_makeYourOwnAtLaunch, show, &SettingsModel::showMakeYourOwnAtLaunchChanged);
}

void SettingsModel::setShowMakeYourOwn(bool show)
{
    assign(this, m_makeYourOwn, show, &SettingsModel::showMakeYourOwnChanged);
}

void SettingsModel::setScreenEditor(bool shown)
{
    assign(this, m_screenEditor, shown, &SettingsModel::showScreenEditorChanged);
}

void SettingsModel::setScreenPrompt(bool shown)
{
    assign(this, m_screenPrompt, shown, &SettingsModel::showScreenPromptChanged);
}

void SettingsModel::setCleaningLockMessage(const QString &message)
{
    assign(this, m_cleaningLockMessage, m_words.say(message), &SettingsModel::cleaningLockMessageChanged);
}

void SettingsModel::setEnablementNotice(const QString &notice)
{
    m_noticeComponent.reset();
    assign(this, m_enablementNotice, m_words.say(notice), &SettingsModel::enablementNoticeChanged);
}

void SettingsModel::setOn(const QString &componentID, bool on)
{
    if (!m_deps || m_deps->tourPresented())
        return;
    m_deps->engine.setEnabled(componentID, on);
    assign(this, m_enabled, m_deps->engine.enabledIDs(), &SettingsModel::enabledChanged);
    // An unsupported component's page and card already say why it stays off.
    if (!on || m_enabled.contains(componentID) || isUnsupported(componentID)) {
        setEnablementNotice(QString());
        return;
    }
    if (m_deps->permissions.isSettingUp(componentID))
        setEnablementNotice(setupPendingNotice);
    else
        setEnablementNotice(m_deps->engine.enablementReason(componentID)
                                .value_or(ComponentCapabilityPolicy::capability(componentID).reason));
    m_noticeComponent = componentID;
}

void SettingsModel::refresh()
{
    if (!m_deps)
        return;
    assign(this, m_enabled, m_deps->engine.enabledIDs(), &SettingsModel::enabledChanged);
    // A switch-on that was pending has now taken effect, so its reason no longer holds.
    if (m_noticeComponent && m_enabled.contains(*m_noticeComponent))
        setEnablementNotice(QString());
}

void SettingsModel::requestDetailBack()
{
    assign(this, m_detailBackRequest, m_detailBackRequest + 1, &SettingsModel::detailBackRequestChanged);
}

SettingsModel::BackStep SettingsModel::backStep(bool searchFocused) const
{
    if (!m_deps || m_deps->tourPresented())
        return BackStep::none;
    if (m_deps->permissions.setupPresented())
        return BackStep::setup;
    if (anyModalPresented())
        return BackStep::sheet;
    // A page or a search left behind another pane is not that pane's to walk back from.
    if (m_tab != u"components")
        return BackStep::none;
    if (m_detail)
        return BackStep::detail;
    return !m_query.isEmpty() || searchFocused ? BackStep::search : BackStep::none;
}

bool SettingsModel::stepBack(bool searchFocused)
{
    switch (backStep(searchFocused)) {
    case BackStep::setup:
        m_deps->permissions.cancel();
        return true;
    case BackStep::sheet:
        // The one shown, by the overlay's precedence.
        if (m_makeYourOwn)
            setShowMakeYourOwn(false);
        else if (m_screenPrompt)
            closeScreenPrompt();
        else
            closeScreenEditor();
        return true;
    case BackStep::detail:
        requestDetailBack();
        return true;
    case BackStep::search:
        setQuery(QString());
        return true;
    case BackStep::none:
        break;
    }
    return false;
}

int SettingsModel::onCount() const
{
    const auto all = ComponentCatalog::all();
    return int(std::count_if(all.begin(), all.end(), [&](const auto &d) { return m_enabled.contains(d.id); }));
}

void SettingsModel::beginScreenEditor(std::optional<QUuid> screen)
{
    setShowMakeYourOwn(false);
    // The editor of another screen, asked for while one is shown, is a new sheet.
    const bool another = m_screenEditor && m_screenEditorID != screen;
    m_screenEditorID = screen;
    if (another)
        emit showScreenEditorChanged();
    setScreenEditor(true);
}

void SettingsModel::closeScreenEditor()
{
    setScreenEditor(false);
    m_screenEditorID.reset();
}

void SettingsModel::beginScreenPrompt(std::optional<QUuid> screen)
{
    setShowMakeYourOwn(false);
    setScreenEditor(false);
    const bool another = m_screenPrompt && m_screenPromptID != screen;
    m_screenPromptID = screen;
    if (another)
        emit showScreenPromptChanged();
    setScreenPrompt(true);
}

void SettingsModel::closeScreenPrompt()
{
    setScreenPrompt(false);
    m_screenPromptID.reset();
}

std::vector<const ComponentDefinition *> SettingsModel::components(ComponentCategory category) const
{
    const QString needle = m_query.toLower();
    std::vector<const ComponentDefinition *> kept;
    for (const ComponentDefinition &definition : ComponentCatalog::all()) {
        if (definition.category != category || (m_showOnOnly && !m_enabled.contains(definition.id)))
            continue;
        if (!needle.isEmpty()
            && !searchText(definition)
                    .normalized(QString::NormalizationForm_C)
                    .contains(needle.normalized(QString::NormalizationForm_C)))
            continue;
        kept.push_back(&definition);
    }
    return kept;
}

QVariantList SettingsModel::visibleGroups() const
{
    QVariantList groups;
    for (ComponentCategory category : ComponentCategories::allCases) {
        QVariantList cards;
        for (const ComponentDefinition *definition : components(category))
            cards.append(card(*definition));
        if (!cards.isEmpty())
            groups.append(QVariantMap{{u"title"_s, ComponentCategories::rawValue(category)}, {u"components"_s, cards}});
    }
    return groups;
}

QVariantMap SettingsModel::definition(const QString &componentID) const
{
    const ComponentDefinition *found = ComponentCatalog::definition(componentID);
    return found ? card(*found) : QVariantMap();
}

QStringList SettingsModel::enabledList() const
{
    QStringList list(m_enabled.begin(), m_enabled.end());
    list.sort();
    return list;
}

void SettingsModel::openSettings(const QString &tab)
{
    setTab(tab);
    emit settingsRequested(tab);
}

} // namespace orlune
