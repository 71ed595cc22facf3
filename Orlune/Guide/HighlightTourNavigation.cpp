#include "Orlune/Guide/HighlightTourNavigation.h"

#include "Orlune/Guide/GuideCoordinator.h"
#include "Orlune/Settings/Model/SettingsModel.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace orlune {

namespace {

const QString componentsTab = u"components"_s;
const QString generalTab = u"general"_s;
const QString demonstrationName = u"Agent Light"_s;

} // namespace

HighlightTourNavigation::HighlightTourNavigation(GuideCoordinator &guide, SettingsModel &settings, QObject *parent)
    : QObject(parent)
    , m_guide(guide)
    , m_settings(settings)
{
}

HighlightTourNavigation::~HighlightTourNavigation() = default;

void HighlightTourNavigation::install()
{
    const QPointer<HighlightTourNavigation> self(this);
    m_guide.setOnTourStepChange([self](HighlightTourStep step) {
        if (self)
            self->show(step);
    });
    m_guide.setOnTourEnd([self] {
        if (self)
            self->restore();
    });
    if (m_guide.isPresented())
        show(m_guide.currentTourStep());
}

void HighlightTourNavigation::show(HighlightTourStep step)
{
    if (!m_snapshot) {
        m_snapshot = Snapshot{m_settings.tab(), m_settings.query(), m_settings.showOnOnly(),
                              m_settings.detailComponent(), m_settings.selectedComponent()};
    }
    closeCreationForms();
    m_settings.setShowOnOnly(false);
    if (step.isMenu()) {
        m_wasMenu = true;
        callPanel(m_panel.syncHighlightedTourMenu);
        return;
    }
    if (std::exchange(m_wasMenu, false))
        callPanel(m_panel.restoreSettingsAfterTour);

    const QString demonstration = HighlightTourStep::demonstrationComponentID.toString();
    switch (step) {
    case HighlightTourStep::welcome:
    case HighlightTourStep::addComponent:
    case HighlightTourStep::addScreen:
        m_settings.setTab(componentsTab);
        m_settings.setQuery(QString());
        m_settings.setDetailComponent(std::nullopt);
        break;
    case HighlightTourStep::componentCard:
        m_settings.setTab(componentsTab);
        m_settings.setQuery(demonstrationName);
        m_settings.setDetailComponent(std::nullopt);
        break;
    case HighlightTourStep::componentDetail:
    case HighlightTourStep::inlineOption:
    case HighlightTourStep::optionEditor:
        m_settings.setTab(componentsTab);
        m_settings.setQuery(demonstrationName);
        m_settings.setSelectedComponent(std::optional(demonstration));
        // Without the definition in the catalogue this is none, and the catalogue shows.
        m_settings.setDetailComponent(std::optional(demonstration));
        break;
    case HighlightTourStep::general:
    case HighlightTourStep::finish:
        m_settings.setTab(generalTab);
        m_settings.setDetailComponent(std::nullopt);
        break;
    case HighlightTourStep::menuOverview:
    case HighlightTourStep::menuArm:
    case HighlightTourStep::menuKeepAwake:
    case HighlightTourStep::menuDurations:
    case HighlightTourStep::menuNavigation:
        break;
    }
}

void HighlightTourNavigation::previewCreation()
{
    if (!m_guide.isPresented() || m_guide.creationPreviewOpened())
        return;
    switch (m_guide.currentTourStep()) {
    case HighlightTourStep::addComponent:
        m_settings.setShowMakeYourOwn(true);
        break;
    case HighlightTourStep::addScreen:
        m_settings.beginScreenPrompt(std::nullopt);
        break;
    default:
        return;
    }
    m_guide.setCreationPreviewOpened(true);
}

void HighlightTourNavigation::restore()
{
    closeCreationForms();
    if (const std::optional<Snapshot> snapshot = std::exchange(m_snapshot, std::nullopt)) {
        m_settings.setTab(snapshot->tab);
        m_settings.setQuery(snapshot->query);
        m_settings.setShowOnOnly(snapshot->onOnly);
        m_settings.setDetailComponent(snapshot->detail);
        m_settings.setSelectedComponent(snapshot->selected);
    }
    if (std::exchange(m_wasMenu, false))
        callPanel(m_panel.restoreSettingsAfterTour);
}

void HighlightTourNavigation::closeCreationForms()
{
    m_settings.setShowMakeYourOwn(false);
    m_settings.closeScreenPrompt();
    m_settings.closeScreenEditor();
}

void HighlightTourNavigation::callPanel(const std::function<void()> &call) const
{
    // The preview draws the settings alone and never moves the panel.
    if (call && !m_guide.isPreviewing())
        call();
}

} // namespace orlune
