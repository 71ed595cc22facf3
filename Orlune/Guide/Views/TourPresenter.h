#pragma once

#include "Orlune/Guide/HighlightTourStep.h"

#include <QObject>
#include <QStringList>

namespace orlune {

class GuideCoordinator;
class HighlightTourNavigation;

/// What the tour's views show and do beyond the plain state of the tour: the coach's text, the name the spotlight
/// looks for, what a click inside the spotlight does, the menu rows a menu step lights, and the coach's buttons.
class TourPresenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString targetName READ targetName NOTIFY changed)
    Q_PROPERTY(QString coachText READ coachText NOTIFY changed)
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(bool showsFormButton READ showsFormButton NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool primaryTakesFocus READ primaryTakesFocus NOTIFY changed)
    Q_PROPERTY(QString clickLayer READ clickLayerName NOTIFY changed)
    Q_PROPERTY(QString clickLabel READ clickLabel NOTIFY changed)
    Q_PROPERTY(bool practiceEditing READ practiceEditing NOTIFY changed)
    Q_PROPERTY(QStringList menuRows READ menuRows NOTIFY changed)
    Q_PROPERTY(bool onSettings READ onSettings NOTIFY changed)
    Q_PROPERTY(bool onMenu READ onMenu NOTIFY changed)
public:
    /// What lies over the spotlight.
    enum class ClickLayer { none, advance, openForm, practiceValue };

    TourPresenter(GuideCoordinator &guide, HighlightTourNavigation &navigation, QObject *parent = nullptr);

    // Each a plain function of the step and whether its creation form is open.
    static QString targetName(HighlightTourStep step, bool formOpen);
    static QString coachText(HighlightTourStep step, bool formOpen);
    static ClickLayer clickLayer(HighlightTourStep step, bool formOpen);
    static QString clickLabel(HighlightTourStep step);
    /// The identifiers of the menu rows a menu step is about.
    static QStringList menuRows(HighlightTourStep step);

    HighlightTourStep step() const;
    QString targetName() const;
    QString coachText() const;
    /// "TOUR · 3 OF 14".
    QString counter() const;
    bool showsFormButton() const;
    bool canGoBack() const;
    /// Everywhere but on the editor step, Return goes to the primary button.
    bool primaryTakesFocus() const;
    ClickLayer clickLayer() const;
    QString clickLabel() const;
    /// The practice value opens its editor at once on the editor step.
    bool practiceEditing() const;
    QStringList menuRows() const;
    /// The overlay over the settings is shown.
    bool onSettings() const;
    /// The menu panel carries the tour.
    bool onMenu() const;

    /// The coach's primary button: the next step, or the end of the tour on the last.
    Q_INVOKABLE void primary();
    Q_INVOKABLE void showForm();
    /// A click inside the spotlight.
    Q_INVOKABLE void spotlightClicked();
    /// Starting to type into the practice value moves on to the editor step.
    Q_INVOKABLE void practiceEditingChanged(bool editing);

signals:
    void changed();

private:
    /// "none", "advance", "openForm" or "practiceValue", for QML.
    QString clickLayerName() const;

    GuideCoordinator &m_guide;
    HighlightTourNavigation &m_navigation;
};

} // namespace orlune
