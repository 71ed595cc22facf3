#pragma once

#include "Orlune/Guide/HighlightTourStep.h"
#include "Orlune/Guide/OnboardingProgress.h"

#include <QObject>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace orlune {

class UserDefaults;

/// The state of the guided tour: whether it is shown, on which step, what became of it before, and the few flags
/// its views read. Every start, move and end of the tour goes through here. Its record is saved in the user
/// defaults; nothing else the tour does is saved.
///
/// The step and end callbacks run synchronously, after the state has changed, and never inside one another: an
/// operation that a callback makes queues its own callback, which runs once the first returns.
class GuideCoordinator : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY presentedChanged)
    Q_PROPERTY(bool isPreviewing READ isPreviewing NOTIFY presentedChanged)
    Q_PROPERTY(bool isMenuTour READ isMenuTour NOTIFY progressChanged)
    Q_PROPERTY(int step READ step NOTIFY progressChanged)
    /// The current step's raw value, such as "welcome".
    Q_PROPERTY(QString currentStep READ currentStepName NOTIFY progressChanged)
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY progressChanged)
    Q_PROPERTY(QString stepExplanation READ stepExplanation NOTIFY progressChanged)
    Q_PROPERTY(QString stepNextTitle READ stepNextTitle NOTIFY progressChanged)
    /// The current step's tour target, empty on menu steps.
    Q_PROPERTY(QString stepTarget READ stepTarget NOTIFY progressChanged)
    Q_PROPERTY(QString disposition READ dispositionName NOTIFY progressChanged)
    Q_PROPERTY(int displayedStep READ displayedStep NOTIFY progressChanged)
    Q_PROPERTY(int displayedStepCount READ displayedStepCount NOTIFY progressChanged)
    Q_PROPERTY(bool canResume READ canResume NOTIFY progressChanged)
    Q_PROPERTY(QString gettingStartedActionTitle READ gettingStartedActionTitle NOTIFY progressChanged)
    Q_PROPERTY(int generation READ generation NOTIFY generationChanged)
    Q_PROPERTY(bool previewReduceMotion READ previewReduceMotion NOTIFY previewReduceMotionChanged)
    /// Empty for none.
    Q_PROPERTY(QString returnFocusID READ returnFocusText NOTIFY returnFocusRequested)
    Q_PROPERTY(int returnFocusSerial READ returnFocusSerial NOTIFY returnFocusRequested)
    Q_PROPERTY(int demoMinutes READ demoMinutes WRITE setDemoMinutes NOTIFY demoMinutesChanged)
    Q_PROPERTY(bool creationPreviewOpened READ creationPreviewOpened NOTIFY creationPreviewOpenedChanged)
    /// Null until the menu reports it.
    Q_PROPERTY(QVariant menuKeepAwakeAvailable READ menuKeepAwakeAvailableValue NOTIFY menuKeepAwakeAvailableChanged)

public:
    enum class Route { onboarding };
    using StepChange = std::function<void(HighlightTourStep)>;
    using TourEnd = std::function<void()>;

    static inline const QString progressKey = QStringLiteral("gettingStarted.progress.v1");
    static inline const QString gettingStartedFocusID = QStringLiteral("gettingStarted");

    /// Starts from the stored record. With persistence off it never writes, for previews and tests.
    explicit GuideCoordinator(UserDefaults &defaults, bool persistenceEnabled = true, QObject *parent = nullptr);
    ~GuideCoordinator() override;

    std::optional<Route> route() const { return m_route; }
    bool isPresented() const { return m_route.has_value(); }
    bool isPreviewing() const { return m_preview; }
    const OnboardingProgress &progress() const { return m_progress; }
    int step() const { return m_progress.step(); }
    HighlightTourStep currentTourStep() const { return HighlightTourStep::at(m_progress.step()); }
    bool isMenuTour() const { return isPresented() && currentTourStep().isMenu(); }
    int generation() const { return m_generation; }
    bool previewReduceMotion() const { return m_previewReduceMotion; }
    std::optional<QString> returnFocusID() const { return m_returnFocusID; }
    int returnFocusSerial() const { return m_returnFocusSerial; }
    /// The tour's practice value; never saved.
    int demoMinutes() const { return m_demoMinutes; }
    void setDemoMinutes(int minutes);
    bool creationPreviewOpened() const { return m_creationPreviewOpened; }
    /// Set by the navigation once it has opened the step's creation form.
    void setCreationPreviewOpened(bool opened);
    std::optional<bool> menuKeepAwakeAvailable() const { return m_menuKeepAwakeAvailable; }
    bool freshInstallation() const { return m_freshInstallation; }
    bool hadRecord() const { return m_hadRecord; }

    /// The steps in order, less the Keep Awake pair when the menu is known not to carry it.
    std::vector<HighlightTourStep> availableTourSteps() const;
    int displayedStepCount() const;
    /// 1-based among the available steps; the last position when the current step is not among them.
    int displayedStep() const;
    bool canResume() const { return m_progress.disposition() == OnboardingDisposition::dismissed; }
    /// "Resume", "Replay" or "Start tour".
    QString gettingStartedActionTitle() const;
    /// Clamped into the tour, then forward to the first available step.
    int normalizedStep(qint64 step) const;

    /// Installed by the navigation; each replaces the one before.
    void setOnTourStepChange(StepChange callback) { m_onStepChange = std::move(callback); }
    void setOnTourEnd(TourEnd callback) { m_onEnd = std::move(callback); }

    /// Presents the tour from its saved place or, with restart, from the first step.
    Q_INVOKABLE void showOnboarding(bool restart);
    Q_INVOKABLE void go(int step);
    Q_INVOKABLE void next();
    /// Back to the nearest available step before this one.
    Q_INVOKABLE void previous();
    /// Previous, but on the first step it leaves the tour.
    Q_INVOKABLE void back();
    /// Leaves the tour and keeps its place.
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void completeOnboarding();
    /// From the menu, after each rebuild: whether it carries Keep Awake With Lid Open with its durations.
    Q_INVOKABLE void updateMenuKeepAwakeAvailability(bool available);

    /// Once per launch, before anything of it writes the log.
    void classifyExistingInstallation(bool existing);
    /// After a foreground launch; true when it presented the tour.
    bool presentAutomatically(bool isNewUser, bool isLoginLaunch, bool receivedCommand);
    /// At a click on the status item that opens the panel; true when it presented the tour.
    bool presentOnFirstMenuInteraction();

    /// The developer preview: shows a step and writes nothing until the next real presentation.
    void previewOnboarding(qint64 step);
    /// The beat is taken and changes nothing shown.
    void configurePreview(std::optional<double> beat, bool reduceMotion);

signals:
    void presentedChanged();
    /// The step, the disposition, or what is derived from them or from the presentation.
    void progressChanged();
    void generationChanged();
    void previewReduceMotionChanged();
    void returnFocusRequested();
    void demoMinutesChanged();
    void creationPreviewOpenedChanged();
    void menuKeepAwakeAvailableChanged();

private:
    enum Change : unsigned {
        presentation = 1 << 0,
        position = 1 << 1,
        generationChange = 1 << 2,
        reduceMotionChange = 1 << 3,
        returnFocus = 1 << 4,
        demoChange = 1 << 5,
        creationChange = 1 << 6,
        keepAwakeChange = 1 << 7,
    };
    /// Collects what an operation changed and, at its end, publishes it and runs the callbacks it queued.
    class Operation;

    void load();
    void save() const;
    void setProgress(const OnboardingProgress &progress);
    void setRoute(std::optional<Route> route);
    void setCreationPreviewFlag(bool opened);
    void notifyStepChange();
    void notifyEnd();
    void publish(unsigned changes);
    void runCallbacks();

    QString currentStepName() const { return currentTourStep().rawValue(); }
    QString stepTitle() const { return currentTourStep().title(); }
    QString stepExplanation() const { return currentTourStep().explanation(); }
    QString stepNextTitle() const { return currentTourStep().nextTitle(); }
    QString stepTarget() const { return currentTourStep().target().value_or(QString()); }
    QString dispositionName() const { return rawValue(m_progress.disposition()); }
    QString returnFocusText() const { return m_returnFocusID.value_or(QString()); }
    QVariant menuKeepAwakeAvailableValue() const;

    UserDefaults &m_defaults;
    const bool m_persistenceEnabled;
    std::optional<Route> m_route;
    OnboardingProgress m_progress;
    int m_generation = 0;
    bool m_previewReduceMotion = false;
    std::optional<QString> m_returnFocusID;
    int m_returnFocusSerial = 0;
    StepChange m_onStepChange;
    TourEnd m_onEnd;
    int m_demoMinutes = 60;
    bool m_creationPreviewOpened = false;
    std::optional<bool> m_menuKeepAwakeAvailable;
    bool m_preview = false;
    bool m_autoPresented = false;
    bool m_freshInstallation = false;
    bool m_hadRecord = false;

    unsigned m_changes = 0;
    int m_depth = 0;
    bool m_runningCallbacks = false;
    std::deque<std::function<void()>> m_pendingCallbacks;
};

} // namespace orlune
