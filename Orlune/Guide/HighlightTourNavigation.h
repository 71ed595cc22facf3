#pragma once

#include "Orlune/Guide/HighlightTourStep.h"

#include <QObject>

#include <functional>
#include <optional>

namespace orlune {

class GuideCoordinator;
class SettingsModel;

/// Brings each tour step's controls on screen by moving the settings model (tab, search, detail page) or the
/// panel, opens the creation forms when the tour asks, and at the tour's end puts the user's own navigation back
/// as it was before the tour took over.
class HighlightTourNavigation : public QObject {
    Q_OBJECT
public:
    /// What the tour asks of the menu-bar panel, connected by the composition root.
    struct Panel {
        /// Turns the panel into the compact menu with the current step's rows highlighted.
        std::function<void()> syncHighlightedTourMenu;
        /// Shows the settings in the panel again after menu steps.
        std::function<void()> restoreSettingsAfterTour;
    };

    /// The user's settings navigation, as it was when the tour took over.
    struct Snapshot {
        QString tab;
        QString query;
        bool onOnly = false;
        std::optional<QString> detail;
        std::optional<QString> selected;

        bool operator==(const Snapshot &) const = default;
    };

    HighlightTourNavigation(GuideCoordinator &guide, SettingsModel &settings, QObject *parent = nullptr);
    ~HighlightTourNavigation() override;

    void setPanel(Panel panel) { m_panel = std::move(panel); }

    /// Connects to the coordinator's step and end callbacks, replacing earlier ones, and catches up with a tour
    /// that is already shown.
    Q_INVOKABLE void install();
    /// Brings one step on screen.
    void show(HighlightTourStep step);
    /// Opens the real creation form of the add-component or add-screen step, once per step.
    Q_INVOKABLE void previewCreation();

    const std::optional<Snapshot> &snapshot() const { return m_snapshot; }

private:
    void restore();
    void closeCreationForms();
    void callPanel(const std::function<void()> &call) const;

    GuideCoordinator &m_guide;
    SettingsModel &m_settings;
    Panel m_panel;
    std::optional<Snapshot> m_snapshot;
    bool m_wasMenu = false;
};

} // namespace orlune
