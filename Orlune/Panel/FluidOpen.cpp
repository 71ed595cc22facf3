#include "Orlune/Panel/FluidOpen.h"

#include "Orlune/Guide/GuideCoordinator.h"
#include "Orlune/Guide/Views/TourPresenter.h"
#include "Orlune/Kit/Theme/AppAppearance.h"
#include "Shared/Foundation/FreedMemory.h"
#include "Shared/Foundation/Text.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QThreadPool>

namespace orlune {

namespace {

constexpr int margin = 6;
/// Qt on X reports the focus loss of a closed window a tenth of a second later; far longer means it never will.
constexpr std::chrono::milliseconds revealBound{500};
/// Beyond the time after which an idle thread of Qt's pool ends.
constexpr std::chrono::milliseconds poolThreadsEndedMargin{5000};

bool focusLossReportedLate()
{
    return QGuiApplication::platformName() == u"xcb"_s;
}

} // namespace

FluidOpen::FluidOpen(AppAppearance &appearance, platform::Words words, QObject *parent)
    : QObject(parent)
    , m_appearance(appearance)
    , m_words(std::move(words))
{
    m_refreshTimer.setInterval(1000);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        if (m_refresh)
            m_refresh();
    });
    // Should the report never come, the panel still opens, only later.
    m_revealAnyway.setSingleShot(true);
    m_revealAnyway.setInterval(revealBound);
    connect(&m_revealAnyway, &QTimer::timeout, this, &FluidOpen::reveal);
    // Behind the close, which may come from inside the views; a choice that opens the panel again at once keeps it.
    m_release.setSingleShot(true);
    m_release.setInterval(0);
    connect(&m_release, &QTimer::timeout, this, &FluidOpen::releaseWindow);
    // Qt's drawing spreads its fills over a burst of pool threads, which end only once idle for a while; what they
    // kept for later goes back to the allocator as they end, after the window's memory was given back.
    m_giveBackAfterDrawing.setSingleShot(true);
    m_giveBackAfterDrawing.setInterval(std::chrono::milliseconds(QThreadPool::globalInstance()->expiryTimeout())
                                       + poolThreadsEndedMargin);
    connect(&m_giveBackAfterDrawing, &QTimer::timeout, this, [this] {
        if (!m_window)
            FreedMemory::giveBack();
    });
}

FluidOpen::~FluidOpen() = default;

void FluidOpen::configure(QList<MenuItem> menu, AnchorProvider anchor, Perform perform)
{
    m_menu = std::move(menu);
    m_anchor = std::move(anchor);
    m_perform = std::move(perform);
    if (m_submenu >= m_menu.size() || (m_submenu >= 0 && m_menu[m_submenu].submenu.isEmpty()))
        leaveSubmenu();
    emit rowsChanged();
}

void FluidOpen::setGuide(GuideCoordinator *guide)
{
    if (m_guide)
        disconnect(m_guide, nullptr, this, nullptr);
    m_guide = guide;
    if (guide) {
        connect(guide, &GuideCoordinator::progressChanged, this, &FluidOpen::tourChanged);
        connect(guide, &GuideCoordinator::presentedChanged, this, &FluidOpen::tourChanged);
    }
    emit tourChanged();
}

bool FluidOpen::tourShown() const
{
    return m_guide && m_guide->isPresented();
}

QStringList FluidOpen::tourRows() const
{
    return tourCoach() ? TourPresenter::menuRows(m_guide->currentTourStep()) : QStringList();
}

bool FluidOpen::tourCoach() const
{
    return m_guide && m_guide->isMenuTour();
}

void FluidOpen::syncHighlightedTourMenu()
{
    if (!tourCoach())
        return;
    const auto keepAwake = std::ranges::find_if(
        m_menu, [](const MenuItem &item) { return item.identifier == u"tour.keepAwake"_s && !item.submenu.isEmpty(); });
    const bool durations = m_guide->currentTourStep() == HighlightTourStep::menuDurations && keepAwake != m_menu.end();
    m_submenu = durations ? int(keepAwake - m_menu.begin()) : -1;
    emit tourChanged();
    present(durations ? u"submenu"_s : u"menu"_s);
    m_guide->updateMenuKeepAwakeAvailability(StatusMenu::hasKeepAwakeSubmenu(m_menu));
}

void FluidOpen::restoreSettingsAfterTour()
{
    if (m_settings.isEmpty() || !m_anchor)
        return;
    emit tourChanged();
    showSettings(m_settings);
}

QVariantMap FluidOpen::row(const MenuItem &item) const
{
    return {{u"title"_s, item.title},
            {u"identifier"_s, item.identifier},
            {u"checked"_s, item.checked},
            {u"separator"_s, item.separator},
            {u"status"_s, item.isStatus},
            {u"shortcut"_s, MenuShortcut::label(item.shortcut, m_words)},
            {u"hasSubmenu"_s, !item.submenu.isEmpty()}};
}

QVariantList FluidOpen::rows() const
{
    QVariantList list;
    for (const MenuItem &item : m_menu)
        list.append(row(item));
    return list;
}

QVariantList FluidOpen::submenuRows() const
{
    QVariantList list;
    if (m_submenu >= 0 && m_submenu < m_menu.size())
        for (const MenuItem &item : m_menu[m_submenu].submenu)
            list.append(row(item));
    return list;
}

QString FluidOpen::submenuTitle() const
{
    return m_submenu >= 0 && m_submenu < m_menu.size() ? m_menu[m_submenu].title : QString();
}

void FluidOpen::ensureWindow()
{
    m_release.stop();
    if (m_window)
        return;
    m_window = std::make_unique<QQuickView>();
    m_window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
    m_window->installEventFilter(this);
    m_window->setTitle(u"Orlune"_s);
    m_window->setColor(Qt::transparent);
    m_window->setResizeMode(QQuickView::SizeViewToRootObject);
    m_window->rootContext()->setContextProperty(u"panel"_s, this);
    m_window->setSource(QUrl(u"qrc:/Orlune/Panel/Panel.qml"_s));
    connect(m_window.get(), &QWindow::activeChanged, this, &FluidOpen::focusChanged);
    connect(m_window.get(), &QQuickView::widthChanged, this, &FluidOpen::place);
    connect(m_window.get(), &QQuickView::heightChanged, this, &FluidOpen::place);
}

void FluidOpen::releaseWindow()
{
    if (!m_window || m_window->isVisible())
        return;
    m_window.reset();
    m_settingsMade = false;
    emit settingsChanged();
    FreedMemory::giveBack();
    m_giveBackAfterDrawing.start();
}

bool FluidOpen::isVisible() const
{
    return m_window && m_window->isVisible();
}

void FluidOpen::toggleMenu()
{
    // The click on the status item that took the focus away has already closed the panel: it stays closed.
    if (!isOpen() && m_hiddenByFocus.isValid() && m_hiddenByFocus.elapsed() < 250) {
        m_hiddenByFocus.invalidate();
        return;
    }
    if (isOpen())
        dismiss();
    else
        showMenu();
}

void FluidOpen::showMenu()
{
    m_submenu = -1;
    present(u"menu"_s);
}

void FluidOpen::showSettings(const QUrl &content)
{
    ensureWindow();
    if (!std::exchange(m_settingsMade, true) || m_settings != content) {
        m_settings = content;
        emit settingsChanged();
    }
    present(u"settings"_s);
}

void FluidOpen::present(const QString &route)
{
    ensureWindow();
    m_highlight = -1;
    if (std::exchange(m_route, route) != route)
        emit routeChanged();
    emit rowsChanged();
    // Closed a moment ago, the window still counts as focused until Qt reports its loss, and that late report
    // would close this showing: the panel is shown once it is in.
    m_awaitingFocusLoss = focusLossReportedLate() && !m_window->isVisible() && m_window->isActive();
    if (m_awaitingFocusLoss)
        m_revealAnyway.start();
    else
        reveal();
}

void FluidOpen::reveal()
{
    m_awaitingFocusLoss = false;
    m_revealAnyway.stop();
    place();
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    // The pointer is held while open, so a click anywhere else closes the panel, with or without a window manager.
    QTimer::singleShot(0, m_window.get(), [window = m_window.get()] {
        if (window->isVisible())
            window->setMouseGrabEnabled(true);
    });
    m_refreshTimer.start();
    if (!std::exchange(m_presented, true))
        emit presentedChanged();
}

void FluidOpen::focusChanged()
{
    if (m_window->isActive())
        return;
    if (m_awaitingFocusLoss) {
        reveal();
        return;
    }
    // Only a loss of focus while presented counts: hiding the panel ourselves also takes its focus.
    if (m_presented && m_window->isVisible())
        windowDeactivated();
}

void FluidOpen::dismiss()
{
    // Closing the panel leaves the tour, keeping its place; its end may bring the settings back first.
    if (isOpen() && tourShown())
        m_guide->dismiss();
    m_awaitingFocusLoss = false;
    m_revealAnyway.stop();
    m_refreshTimer.stop();
    if (std::exchange(m_presented, false))
        emit presentedChanged();
    if (m_window) {
        m_window->setMouseGrabEnabled(false);
        m_window->hide();
        m_release.start();
    }
}

bool FluidOpen::eventFilter(QObject *watched, QEvent *event)
{
    // The window manager's close is a close like any other; left to Qt, it would take the window away unnoticed.
    if (watched == m_window.get() && event->type() == QEvent::Close) {
        event->ignore();
        dismiss();
        return true;
    }
    // Before the view sees the key, so that a shortcut works wherever in the panel the keyboard is.
    if (watched == m_window.get() && event->type() == QEvent::KeyPress
        && chooseShortcut(*static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == m_window.get() && event->type() == QEvent::MouseButtonPress) {
        const QPointF at = static_cast<QMouseEvent *>(event)->position();
        // Held, the press never reaches what lies under it, the status item included: closing is all it does.
        if (!QRectF(QPointF(), m_window->size()).contains(at)) {
            dismiss();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FluidOpen::windowDeactivated()
{
    m_hiddenByFocus.start();
    dismiss();
}

void FluidOpen::place()
{
    if (!m_window)
        return;
    const std::optional<QRect> anchor = m_anchor ? m_anchor() : std::nullopt;
    QScreen *screen = anchor ? QGuiApplication::screenAt(anchor->center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = m_window->size();
    QPoint at;
    if (!anchor) {
        // No status item to hang from: the panel takes the screen's top right corner.
        at = {area.right() - size.width() - margin, area.top() + margin};
    } else {
        const bool below = anchor->center().y() < area.center().y();
        at = {anchor->center().x() - size.width() / 2,
              below ? anchor->bottom() + margin : anchor->top() - size.height() - margin};
    }
    at.setX(
        std::clamp(at.x(), area.left() + margin, std::max(area.left() + margin, area.right() - size.width() - margin)));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    m_window->setPosition(at);
}

void FluidOpen::activate(int index)
{
    const QList<MenuItem> &level = m_submenu >= 0 && m_submenu < m_menu.size() ? m_menu[m_submenu].submenu : m_menu;
    if (index < 0) {
        back();
        return;
    }
    // During the tour the menu is shown, not used.
    if (index >= level.size() || tourShown())
        return;
    const MenuItem item = level[index];
    if (item.separator || item.isStatus)
        return;
    if (!item.submenu.isEmpty() && m_submenu < 0) {
        m_submenu = index;
        m_highlight = -1;
        if (std::exchange(m_route, u"submenu"_s) != u"submenu"_s)
            emit routeChanged();
        emit rowsChanged();
        return;
    }
    if (item.action != MenuAction::none)
        choose(item);
}

void FluidOpen::choose(MenuItem item)
{
    // Done once the menu is out of the way; opening the settings brings the panel back on their route.
    dismiss();
    if (m_perform)
        m_perform(item);
}

bool FluidOpen::chooseShortcut(const QKeyEvent &key)
{
    if (key.modifiers() == Qt::NoModifier || tourShown())
        return false;
    const QKeySequence pressed(key.keyCombination());
    const auto item = std::ranges::find_if(m_menu, [&](const MenuItem &item) {
        return !item.shortcut.isEmpty() && MenuShortcut::sequence(item.shortcut) == pressed;
    });
    if (item == m_menu.end())
        return false;
    choose(*item); // a copy: the choice may rebuild the menu
    return true;
}

void FluidOpen::back()
{
    // During the tour, the submenu's way back is the step before; leaving the settings leaves the tour.
    if (tourShown()) {
        if (m_route == u"submenu"_s)
            m_guide->previous();
        else if (m_route == u"settings"_s)
            m_guide->dismiss();
        return;
    }
    leaveSubmenu();
}

void FluidOpen::leaveSubmenu()
{
    if (m_route == u"menu"_s && m_submenu < 0)
        return;
    m_submenu = -1;
    m_highlight = -1;
    m_route = u"menu"_s;
    emit routeChanged();
    emit rowsChanged();
}

QStringList FluidOpen::debugHighlightedTitles() const
{
    if (m_highlight == -1 || !m_window)
        return {};
    if (m_highlight == -2)
        return {u"Back"_s};
    const QVariantList level = m_submenu >= 0 ? submenuRows() : rows();
    return m_highlight < level.size() ? QStringList{level[m_highlight].toMap().value(u"title"_s).toString()}
                                      : QStringList{};
}

} // namespace orlune
