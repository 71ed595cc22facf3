#pragma once

#include "Orlune/Panel/MenuShortcut.h"
#include "Orlune/Panel/StatusMenu.h"
#include "Platform/Words.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <memory>

class QKeyEvent;
class QQuickView;
class QQuickItem;

namespace orlune {

class AppAppearance;
class GuideCoordinator;

/// The borderless panel under the status item: it opens with a spring, slides between the menu, a submenu and the
/// settings, follows pointer and keyboard, refreshes every second while open, and closes on Escape, a click outside
/// or the window manager's close. While it has the keyboard, the menu's shortcuts choose their items. Its window and
/// views are made when it opens and given back when it closes, so that closed it holds no scene, ticks no clock and
/// draws no frame; what the views show lives in their models.
class FluidOpen : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList submenuRows READ submenuRows NOTIFY rowsChanged)
    Q_PROPERTY(QString submenuTitle READ submenuTitle NOTIFY rowsChanged)
    Q_PROPERTY(QString route READ route NOTIFY routeChanged)
    Q_PROPERTY(bool presented READ presented NOTIFY presentedChanged)
    Q_PROPERTY(QUrl settingsSource READ settingsSource NOTIFY settingsChanged)
    /// The identifiers of the rows that the tour's current menu step is about.
    Q_PROPERTY(QStringList tourRows READ tourRows NOTIFY tourChanged)
    /// The tour is on a menu step: the panel carries its compact coach.
    Q_PROPERTY(bool tourCoach READ tourCoach NOTIFY tourChanged)
public:
    using AnchorProvider = std::function<std::optional<QRect>()>;
    using Perform = std::function<void(const MenuItem &)>;

    /// The shortcuts are written in the platform's `words`.
    explicit FluidOpen(AppAppearance &appearance, platform::Words words = {}, QObject *parent = nullptr);
    ~FluidOpen() override;

    void configure(QList<MenuItem> menu, AnchorProvider anchor, Perform perform);
    /// While the tour is shown, the menu only explains: nothing in it runs, and closing the panel leaves the tour.
    void setGuide(GuideCoordinator *guide);
    /// On a menu step of the tour: the compact menu with that step's rows lit, its submenu open where the step is
    /// about it, and the coach below. Anywhere else it does nothing.
    void syncHighlightedTourMenu();
    /// After the tour's menu steps: the settings shown last come back into the panel.
    void restoreSettingsAfterTour();
    /// Opens the menu when hidden, closes it when open, as a click on the status item does.
    void toggleMenu();
    void showMenu();
    /// Opens the panel on its settings route, showing that view. It is made then, and kept while the panel stays
    /// open, also on the tour's menu steps.
    void showSettings(const QUrl &content);
    Q_INVOKABLE void dismiss();
    /// Called each second while open, to rebuild what the menu shows.
    void setRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }

    bool isVisible() const;
    /// On screen, or about to be: what a click on the status item toggles.
    bool isOpen() const { return isVisible() || m_awaitingFocusLoss; }
    QQuickView *debugPanelWindow() const { return m_window.get(); }
    /// The titles of the highlighted rows, the Back row first.
    QStringList debugHighlightedTitles() const;

    QVariantList rows() const;
    QVariantList submenuRows() const;
    QString submenuTitle() const;
    QString route() const { return m_route; }
    bool presented() const { return m_presented; }
    /// The settings view, once it is asked for in this opening of the panel.
    QUrl settingsSource() const { return m_settingsMade ? m_settings : QUrl(); }
    QStringList tourRows() const;
    bool tourCoach() const;

    /// From the view: a row of the current level was chosen (-1 is the Back row).
    Q_INVOKABLE void activate(int index);
    Q_INVOKABLE void back();
    Q_INVOKABLE void setHighlight(int index) { m_highlight = index; }

signals:
    void rowsChanged();
    void routeChanged();
    void presentedChanged();
    void settingsChanged();
    void tourChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureWindow();
    /// Once the panel has closed: its window, views and scene go, and the allocator gives their memory back.
    void releaseWindow();
    void present(const QString &route);
    void reveal();
    void focusChanged();
    void place();
    void windowDeactivated();
    QVariantMap row(const MenuItem &item) const;
    void choose(MenuItem item);
    /// Whether the key chose an item of the menu by its shortcut.
    bool chooseShortcut(const QKeyEvent &key);
    bool tourShown() const;
    void leaveSubmenu();

    AppAppearance &m_appearance;
    platform::Words m_words;
    QPointer<GuideCoordinator> m_guide;
    std::unique_ptr<QQuickView> m_window;
    QList<MenuItem> m_menu;
    AnchorProvider m_anchor;
    Perform m_perform;
    std::function<void()> m_refresh;
    QString m_route = QStringLiteral("menu");
    int m_submenu = -1;
    int m_highlight = -1;
    bool m_presented = false;
    QUrl m_settings;
    bool m_settingsMade = false;
    QTimer m_refreshTimer;
    QElapsedTimer m_hiddenByFocus;
    /// The window system has yet to report the focus loss of the last close; the panel is shown once it has.
    bool m_awaitingFocusLoss = false;
    QTimer m_revealAnyway;
    QTimer m_release;
    QTimer m_giveBackAfterDrawing;
};

} // namespace orlune
