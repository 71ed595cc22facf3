#include "Orlune/Guide/Views/TourPresenter.h"

#include "Orlune/Guide/GuideCoordinator.h"
#include "Orlune/Guide/HighlightTourNavigation.h"

using namespace Qt::StringLiterals;

namespace orlune {

TourPresenter::TourPresenter(GuideCoordinator &guide, HighlightTourNavigation &navigation, QObject *parent)
    : QObject(parent)
    , m_guide(guide)
    , m_navigation(navigation)
{
    // The count of steps follows what the menu carries.
    for (const auto signal :
         {&GuideCoordinator::progressChanged, &GuideCoordinator::presentedChanged,
          &GuideCoordinator::creationPreviewOpenedChanged, &GuideCoordinator::menuKeepAwakeAvailableChanged})
        connect(&guide, signal, this, &TourPresenter::changed);
}

QString TourPresenter::targetName(HighlightTourStep step, bool formOpen)
{
    if (formOpen && step == HighlightTourStep::addComponent)
        return u"addComponentForm"_s;
    if (formOpen && step == HighlightTourStep::addScreen)
        return u"addScreenForm"_s;
    return step.target().value_or(QString());
}

QString TourPresenter::coachText(HighlightTourStep step, bool formOpen)
{
    if (!formOpen)
        return step.explanation();
    if (step == HighlightTourStep::addComponent)
        return u"This is the real creation form. Describe the capability, copy the prompt, and give it to your agent. "
               u"Orlune validates the result. This tour only shows the form; it doesn't copy anything or create a "
               u"component."_s;
    return u"This is the real screen form. Describe the page and give its prompt to your agent. The generated screen "
           u"becomes a tab. This tour doesn't copy the prompt, write files or create a screen."_s;
}

TourPresenter::ClickLayer TourPresenter::clickLayer(HighlightTourStep step, bool formOpen)
{
    switch (step) {
    case HighlightTourStep::welcome:
    case HighlightTourStep::componentCard:
    case HighlightTourStep::componentDetail:
        return ClickLayer::advance;
    case HighlightTourStep::inlineOption:
    case HighlightTourStep::optionEditor:
        return ClickLayer::practiceValue;
    case HighlightTourStep::addComponent:
    case HighlightTourStep::addScreen:
        return formOpen ? ClickLayer::none : ClickLayer::openForm;
    default:
        return ClickLayer::none;
    }
}

QString TourPresenter::clickLabel(HighlightTourStep step)
{
    if (step == HighlightTourStep::addComponent)
        return u"Preview adding a component; no files are created"_s;
    if (step == HighlightTourStep::addScreen)
        return u"Preview adding a screen; no files are created"_s;
    return step.nextTitle();
}

QStringList TourPresenter::menuRows(HighlightTourStep step)
{
    switch (step) {
    case HighlightTourStep::menuOverview:
        return {u"tour.status"_s, u"tour.agentStatus"_s};
    case HighlightTourStep::menuArm:
        return {u"tour.arm"_s};
    case HighlightTourStep::menuKeepAwake:
        return {u"tour.keepAwake"_s};
    case HighlightTourStep::menuDurations:
        return {u"tour.duration"_s};
    case HighlightTourStep::menuNavigation:
        return {u"tour.components"_s, u"tour.settings"_s, u"tour.about"_s, u"tour.quit"_s};
    default:
        return {};
    }
}

HighlightTourStep TourPresenter::step() const
{
    return m_guide.currentTourStep();
}

QString TourPresenter::targetName() const
{
    return targetName(step(), m_guide.creationPreviewOpened());
}

QString TourPresenter::coachText() const
{
    return coachText(step(), m_guide.creationPreviewOpened());
}

QString TourPresenter::counter() const
{
    return u"TOUR · "_s + QString::number(m_guide.displayedStep()) + u" OF "_s
        + QString::number(m_guide.displayedStepCount());
}

bool TourPresenter::showsFormButton() const
{
    const HighlightTourStep shown = step();
    return (shown == HighlightTourStep::addComponent || shown == HighlightTourStep::addScreen)
        && !m_guide.creationPreviewOpened();
}

bool TourPresenter::canGoBack() const
{
    return m_guide.progress().step() > 0;
}

bool TourPresenter::primaryTakesFocus() const
{
    return step() != HighlightTourStep::optionEditor;
}

TourPresenter::ClickLayer TourPresenter::clickLayer() const
{
    return clickLayer(step(), m_guide.creationPreviewOpened());
}

QString TourPresenter::clickLayerName() const
{
    static const std::array<QString, 4> names{u"none"_s, u"advance"_s, u"openForm"_s, u"practiceValue"_s};
    return names[size_t(clickLayer())];
}

QString TourPresenter::clickLabel() const
{
    return clickLabel(step());
}

bool TourPresenter::practiceEditing() const
{
    return step() == HighlightTourStep::optionEditor;
}

QStringList TourPresenter::menuRows() const
{
    return m_guide.isMenuTour() ? menuRows(step()) : QStringList();
}

bool TourPresenter::onSettings() const
{
    return m_guide.isPresented() && !m_guide.isMenuTour();
}

bool TourPresenter::onMenu() const
{
    return m_guide.isMenuTour();
}

void TourPresenter::primary()
{
    if (!m_guide.isPresented())
        return;
    if (step() == HighlightTourStep::finish)
        m_guide.completeOnboarding();
    else
        m_guide.next();
}

void TourPresenter::showForm()
{
    m_navigation.previewCreation();
}

void TourPresenter::spotlightClicked()
{
    switch (clickLayer()) {
    case ClickLayer::advance:
        m_guide.next();
        break;
    case ClickLayer::openForm:
        m_navigation.previewCreation();
        break;
    case ClickLayer::none:
    case ClickLayer::practiceValue:
        break;
    }
}

void TourPresenter::practiceEditingChanged(bool editing)
{
    if (editing && m_guide.isPresented() && step() == HighlightTourStep::inlineOption)
        m_guide.next();
}

} // namespace orlune
