#include "Orlune/Guide/GuideCoordinator.h"

#include "Orlune/Guide/OnboardingLaunchPolicy.h"
#include "Orlune/Support/UserDefaults.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orlune {

namespace {

constexpr int practiceMinutes = 60;

bool isKeepAwakeStep(HighlightTourStep step)
{
    return step == HighlightTourStep::menuKeepAwake || step == HighlightTourStep::menuDurations;
}

} // namespace

/// Marks the coordinator busy while an operation changes it; the outermost one publishes what changed and then
/// runs the callbacks, so no callback ever runs inside another or before the state is complete.
class GuideCoordinator::Operation {
public:
    explicit Operation(GuideCoordinator &guide) : m_guide(guide) { ++m_guide.m_depth; }
    ~Operation()
    {
        if (--m_guide.m_depth > 0)
            return;
        m_guide.publish(std::exchange(m_guide.m_changes, 0));
        m_guide.runCallbacks();
    }
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

private:
    GuideCoordinator &m_guide;
};

GuideCoordinator::GuideCoordinator(UserDefaults &defaults, bool persistenceEnabled, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_persistenceEnabled(persistenceEnabled)
{
    load();
}

GuideCoordinator::~GuideCoordinator() = default;

void GuideCoordinator::load()
{
    const QJsonValue stored = m_defaults.value(progressKey);
    const OnboardingProgress damaged(0, OnboardingDisposition::dismissed);
    if (stored.isObject()) {
        m_hadRecord = true;
        m_progress = OnboardingProgress::fromJson(stored).value_or(damaged);
    } else {
        // A value of another kind under the key still means the tour was shown here.
        m_hadRecord = m_defaults.contains(progressKey);
        m_progress = m_hadRecord ? damaged : OnboardingProgress();
    }
    m_freshInstallation = !m_hadRecord;
}

void GuideCoordinator::save() const
{
    if (m_persistenceEnabled && !m_preview)
        m_defaults.set(progressKey, m_progress.toJson());
}

std::vector<HighlightTourStep> GuideCoordinator::availableTourSteps() const
{
    std::vector<HighlightTourStep> steps;
    for (const HighlightTourStep step : HighlightTourStep::allCases()) {
        if (m_menuKeepAwakeAvailable != false || !isKeepAwakeStep(step))
            steps.push_back(step);
    }
    return steps;
}

int GuideCoordinator::displayedStepCount() const
{
    return int(availableTourSteps().size());
}

int GuideCoordinator::displayedStep() const
{
    const std::vector<HighlightTourStep> steps = availableTourSteps();
    const auto found = std::ranges::find(steps, currentTourStep());
    return found == steps.end() ? int(steps.size()) : int(found - steps.begin()) + 1;
}

QString GuideCoordinator::gettingStartedActionTitle() const
{
    if (canResume())
        return u"Resume"_s;
    if (m_progress.disposition() == OnboardingDisposition::completed)
        return u"Replay"_s;
    return u"Start tour"_s;
}

int GuideCoordinator::normalizedStep(qint64 step) const
{
    const std::vector<HighlightTourStep> steps = availableTourSteps();
    for (int index = HighlightTourStep::at(step).index(); index <= HighlightTourStep::lastIndex; ++index) {
        if (std::ranges::find(steps, HighlightTourStep::at(index)) != steps.end())
            return index;
    }
    return HighlightTourStep::lastIndex;
}

void GuideCoordinator::setDemoMinutes(int minutes)
{
    if (minutes == m_demoMinutes)
        return;
    const Operation operation(*this);
    m_demoMinutes = minutes;
    m_changes |= demoChange;
}

void GuideCoordinator::setCreationPreviewOpened(bool opened)
{
    const Operation operation(*this);
    setCreationPreviewFlag(opened);
}

void GuideCoordinator::showOnboarding(bool restart)
{
    const Operation operation(*this);
    if (std::exchange(m_preview, false))
        m_changes |= presentation;
    m_autoPresented = true;
    if (std::exchange(m_previewReduceMotion, false))
        m_changes |= reduceMotionChange;
    OnboardingProgress progress = m_progress;
    if (restart || progress.version() != OnboardingProgress::currentVersion)
        progress = OnboardingProgress();
    setDemoMinutes(practiceMinutes);
    setCreationPreviewFlag(false);
    progress.setVersion(OnboardingProgress::currentVersion);
    progress.go(normalizedStep(progress.step()));
    // Stored as left at once, so that a crash or a quit mid-tour leaves a record to resume.
    if (progress.disposition() != OnboardingDisposition::completed)
        progress.dismiss();
    setProgress(progress);
    save();
    ++m_generation;
    m_changes |= generationChange;
    setRoute(Route::onboarding);
    notifyStepChange();
}

void GuideCoordinator::go(int step)
{
    const Operation operation(*this);
    setCreationPreviewFlag(false);
    OnboardingProgress progress = m_progress;
    progress.go(normalizedStep(step));
    setProgress(progress);
    save();
    if (isPresented())
        notifyStepChange();
}

void GuideCoordinator::next()
{
    go(std::min(m_progress.step() + 1, HighlightTourStep::lastIndex));
}

void GuideCoordinator::previous()
{
    const std::vector<HighlightTourStep> steps = availableTourSteps();
    int target = 0;
    for (const HighlightTourStep step : steps) {
        if (step.index() < m_progress.step())
            target = step.index();
    }
    go(target);
}

void GuideCoordinator::back()
{
    if (isPresented() && m_progress.step() > 0)
        previous();
    else
        dismiss();
}

void GuideCoordinator::dismiss()
{
    const Operation operation(*this);
    if (!isPresented())
        return;
    if (m_progress.disposition() != OnboardingDisposition::completed) {
        OnboardingProgress progress = m_progress;
        progress.dismiss();
        setProgress(progress);
        save();
    }
    setRoute(std::nullopt);
    m_returnFocusID = gettingStartedFocusID;
    ++m_returnFocusSerial;
    m_changes |= returnFocus;
    setCreationPreviewFlag(false);
    notifyEnd();
}

void GuideCoordinator::completeOnboarding()
{
    const Operation operation(*this);
    OnboardingProgress progress = m_progress;
    progress.complete();
    setProgress(progress);
    save();
    setRoute(std::nullopt);
    setCreationPreviewFlag(false);
    notifyEnd();
}

void GuideCoordinator::updateMenuKeepAwakeAvailability(bool available)
{
    const Operation operation(*this);
    if (m_menuKeepAwakeAvailable != available) {
        m_menuKeepAwakeAvailable = available;
        m_changes |= keepAwakeChange;
    }
    const std::vector<HighlightTourStep> steps = availableTourSteps();
    if (isPresented() && std::ranges::find(steps, currentTourStep()) == steps.end())
        go(m_progress.step());
}

void GuideCoordinator::classifyExistingInstallation(bool existing)
{
    if (m_hadRecord || m_progress.disposition() != OnboardingDisposition::unseen)
        return;
    const Operation operation(*this);
    m_freshInstallation = !existing;
    if (!existing)
        return;
    OnboardingProgress progress = m_progress;
    progress.setDisposition(OnboardingDisposition::existingUser);
    setProgress(progress);
    save();
}

bool GuideCoordinator::presentAutomatically(bool isNewUser, bool isLoginLaunch, bool receivedCommand)
{
    if (isPresented())
        return false;
    if (!OnboardingLaunchPolicy::shouldAutoPresent(isNewUser, isLoginLaunch, receivedCommand, m_autoPresented,
                                                   m_progress))
        return false;
    m_autoPresented = true;
    showOnboarding(false);
    return true;
}

bool GuideCoordinator::presentOnFirstMenuInteraction()
{
    if (!m_freshInstallation || m_autoPresented || isPresented()
        || m_progress.disposition() != OnboardingDisposition::unseen
        || m_progress.version() != OnboardingProgress::currentVersion)
        return false;
    m_autoPresented = true;
    showOnboarding(false);
    return true;
}

void GuideCoordinator::previewOnboarding(qint64 step)
{
    const Operation operation(*this);
    m_preview = true;
    m_changes |= presentation;
    setProgress(OnboardingProgress(normalizedStep(step), OnboardingDisposition::dismissed));
    setDemoMinutes(practiceMinutes);
    setCreationPreviewFlag(false);
    ++m_generation;
    m_changes |= generationChange;
    setRoute(Route::onboarding);
    notifyStepChange();
}

void GuideCoordinator::configurePreview(std::optional<double> beat, bool reduceMotion)
{
    Q_UNUSED(beat)
    const Operation operation(*this);
    if (std::exchange(m_previewReduceMotion, reduceMotion) != reduceMotion)
        m_changes |= reduceMotionChange;
}

void GuideCoordinator::setProgress(const OnboardingProgress &progress)
{
    m_progress = progress;
    m_changes |= position;
}

void GuideCoordinator::setRoute(std::optional<Route> route)
{
    if (m_route != route)
        m_changes |= presentation;
    m_route = route;
}

void GuideCoordinator::setCreationPreviewFlag(bool opened)
{
    if (std::exchange(m_creationPreviewOpened, opened) != opened)
        m_changes |= creationChange;
}

void GuideCoordinator::notifyStepChange()
{
    m_pendingCallbacks.push_back([this, step = currentTourStep()] {
        // A copy, so that a callback that installs new callbacks does not destroy itself while it runs.
        if (const StepChange callback = m_onStepChange)
            callback(step);
    });
}

void GuideCoordinator::notifyEnd()
{
    m_pendingCallbacks.push_back([this] {
        if (const TourEnd callback = m_onEnd)
            callback();
    });
}

void GuideCoordinator::publish(unsigned changes)
{
    if (changes & presentation)
        emit presentedChanged();
    if (changes & (presentation | position | keepAwakeChange))
        emit progressChanged();
    if (changes & generationChange)
        emit generationChanged();
    if (changes & reduceMotionChange)
        emit previewReduceMotionChanged();
    if (changes & returnFocus)
        emit returnFocusRequested();
    if (changes & demoChange)
        emit demoMinutesChanged();
    if (changes & creationChange)
        emit creationPreviewOpenedChanged();
    if (changes & keepAwakeChange)
        emit menuKeepAwakeAvailableChanged();
}

void GuideCoordinator::runCallbacks()
{
    if (std::exchange(m_runningCallbacks, true))
        return;
    while (!m_pendingCallbacks.empty()) {
        const std::function<void()> callback = std::move(m_pendingCallbacks.front());
        m_pendingCallbacks.pop_front();
        callback();
    }
    m_runningCallbacks = false;
}

QVariant GuideCoordinator::menuKeepAwakeAvailableValue() const
{
    return m_menuKeepAwakeAvailable ? QVariant(*m_menuKeepAwakeAvailable) : QVariant();
}

} // namespace orlune
