#include "Orlune/App/Modes/PanelRenderer.h"

#include "Orlune/App/Application.h"
#include "Orlune/App/Modes/GuideRenderer.h"
#include "Orlune/App/Modes/RendererSupport.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/Guide/Tour.h"
#include "Orlune/Kit/Theme/AppAppearance.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Orlune/Panel/FluidOpen.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsQml.h"
#include "Platform/Machine.h"
#include "Shared/Foundation/Console.h"
#include "Shared/Foundation/TaskScope.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orlune {

using namespace RendererSupport;

namespace {

constexpr QStringView keepAwakeTitle = u"Keep Awake With Lid Open";

MenuItem entry(const QString &title, const QString &shortcut = {}, QList<MenuItem> submenu = {})
{
    MenuItem made;
    made.title = title;
    made.shortcut = shortcut;
    made.submenu = std::move(submenu);
    return made;
}

/// Rows that choose nothing: the picture is of the panel, not of what it would do.
QList<MenuItem> sampleMenu()
{
    MenuItem separator;
    separator.separator = true;
    return {entry(u"Arm Orlune"_s),
            separator,
            entry(keepAwakeTitle.toString(), {}, {entry(u"Indefinitely"_s), entry(u"1 hour"_s)}),
            separator,
            entry(u"Settings…"_s, u","_s),
            entry(u"Quit Orlune"_s, u"q"_s)};
}

/// The colour that "ORLUNE_PREVIEW_BACKDROP" asks for behind the panel, or none.
std::optional<QColor> backdropColour()
{
    if (!qEnvironmentVariableIsSet("ORLUNE_PREVIEW_BACKDROP"))
        return std::nullopt;
    const QString name = qEnvironmentVariable("ORLUNE_PREVIEW_BACKDROP");
    if (name == u"white")
        return QColor(Qt::white);
    if (name == u"gray")
        return QColor::fromRgbF(0.5, 0.5, 0.5);
    return QColor(Qt::black);
}

/// An opaque window over the whole screen that takes no input, so the panel is seen over a known colour.
std::unique_ptr<QQuickWindow> openBackdrop(QScreen &screen, const QColor &colour)
{
    auto window = std::make_unique<QQuickWindow>();
    window->setFlags(Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    window->setColor(colour);
    window->setScreen(&screen);
    window->setGeometry(screen.geometry());
    window->show();
    return window;
}

/// The rows of the panel's menu, both levels, the Back row included, in the order they are laid out.
QList<QQuickItem *> menuRows(QQuickItem *item)
{
    QList<QQuickItem *> rows;
    if (!item)
        return rows;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == u"menuRow")
            rows.append(child);
        rows.append(menuRows(child));
    }
    return rows;
}

QQuickItem *menuView(QQuickView &window)
{
    QQuickItem *root = window.rootObject();
    if (!root)
        return nullptr;
    return root->objectName() == u"menuView" ? root : root->findChild<QQuickItem *>(u"menuView"_s);
}

QString titleOf(const QQuickItem *row)
{
    return row->property("title").toString();
}

QPointF centreOf(const QQuickItem *item)
{
    return item->mapToScene({item->width() / 2, item->height() / 2});
}

void sendMouse(QWindow &window, QEvent::Type type, QPointF at, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, at, window.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

void click(QWindow &window, QPointF at)
{
    sendMouse(window, QEvent::MouseMove, at, Qt::NoButton);
    sendMouse(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

bool isOpen(const FluidOpen &panel)
{
    return panel.presented() && panel.isVisible();
}

/// Six toggles a little apart, each checked, then four in quick succession: the panel must end open.
QCoro::Task<bool> exerciseStatusToggle(FluidOpen &panel, TaskScope &scope)
{
    for (int toggle = 0; toggle < 6; ++toggle) {
        panel.toggleMenu();
        co_await scope.sleep(0.8s);
        const bool expectedOpen = toggle % 2 == 1;
        if (isOpen(panel) != expectedOpen) {
            Console::printError(u"FAIL: after toggle "_s + QString::number(toggle + 1) + u" the panel is "_s
                                + (isOpen(panel) ? u"open"_s : u"closed"_s));
            co_return false;
        }
    }
    for (int toggle = 0; toggle < 4; ++toggle) {
        panel.toggleMenu();
        co_await scope.sleep(0.055s);
    }
    co_await scope.sleep(0.8s);
    if (!isOpen(panel)) {
        Console::printError(u"FAIL: rapid reversal left the panel closed"_s);
        co_return false;
    }
    Console::print(u"PASS: repeated status open/close and rapid reversal"_s);
    co_return true;
}

/// Opens the Keep Awake submenu with a click and moves the pointer onto its Back row: that row, and it alone, is
/// highlighted. Nothing when a row to do it with is missing.
QCoro::Task<std::optional<bool>> checkSubmenuBackHover(FluidOpen &panel, QQuickView &window, TaskScope &scope)
{
    QQuickItem *menu = menuView(window);
    if (!menu)
        co_return std::nullopt;
    const QList<QQuickItem *> rows = menuRows(menu);
    const auto keepAwake = std::ranges::find(rows, keepAwakeTitle, titleOf);
    if (keepAwake == rows.end())
        co_return std::nullopt;
    click(window, centreOf(*keepAwake));
    co_await scope.sleep(0.8s);
    const QList<QQuickItem *> shown = menuRows(menu);
    const auto back = std::ranges::find_if(
        shown, [](const QQuickItem *row) { return row->isVisible() && titleOf(row).contains(u"Back"_s); });
    if (back == shown.end())
        co_return std::nullopt;
    sendMouse(window, QEvent::MouseMove, centreOf(*back), Qt::NoButton);
    if (panel.debugHighlightedTitles() != QStringList{titleOf(*back)}) {
        Console::printError(u"FAIL: highlighted "_s + panel.debugHighlightedTitles().join(u", "_s) + u" instead of "_s
                            + titleOf(*back));
        co_return false;
    }
    window.update();
    Console::print(u"PASS: real-panel Back hover (immediate arrival covered by behavior test)"_s);
    co_return true;
}

/// What is on screen where the panel is: a screenshot of its window where the window system shows windows, else what
/// the window drew. No compositor runs here to show the backdrop through the panel's cut corners, so its colour is
/// laid behind the panel in the panel's own window, as a desktop would show it.
QCoro::Task<QImage> capturePanel(QQuickView &window, QScreen &screen, std::optional<QColor> backdrop, TaskScope &scope)
{
    if (backdrop) {
        bool drawn = false;
        const QMetaObject::Connection swapped =
            QObject::connect(&window, &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
        window.setColor(*backdrop);
        window.update();
        (void)co_await scope.waitUntil([&drawn] { return drawn; }, 5s);
        QObject::disconnect(swapped);
    }
    if (QGuiApplication::platformName() == u"xcb")
        co_return screen.grabWindow(window.winId()).toImage();
    co_return window.grabWindow();
}

/// The panel with the settings, on the tab, component and setup sheet that the arguments name.
void showSettings(Application &app, FluidOpen &panel, const QStringList &arguments)
{
    SettingsModel &model = *app.settings;
    if (const auto id = option(arguments, u"component"); id && ComponentCatalog::definition(*id)) {
        model.setSelectedComponent(*id);
        model.setDetailComponent(*id);
    }
    if (const auto id = option(arguments, u"setup-preview"); id && ComponentCatalog::definition(*id)) {
        const auto requirements = ComponentPermissionPolicy::requirements(*id);
        app.components->permissions->previewInPanel(
            *id, requirements.empty() ? ComponentPermission::accessibility : requirements.front().permission);
    }
    model.setTab(option(arguments, u"tab").value_or(u"components"_s));
    configureGuidePreview(app, arguments);
    model.setPanelPresented(true);
    model.setPanelSettled(true);
    panel.showSettings(settingsViewUrl());
}

} // namespace

QCoro::Task<int> renderPanelPreview(Application &app, QStringList arguments)
{
    const QString path = outputAfter(arguments, u"--render-panel-preview");
    WarningWatch warnings;
    prepareDrawing(app);
    if (qEnvironmentVariable("ORLUNE_FONT_DIAGNOSTICS") == u"1")
        Console::print(u"fonts: "_s + PixelType::resolvedFontSummary());
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        co_return 1;
    const std::optional<QColor> backdropColor = backdropColour();
    const std::unique_ptr<QQuickWindow> backdrop = backdropColor ? openBackdrop(*screen, *backdropColor) : nullptr;

    // Where the status item would be: the middle of the screen, at the top of the area windows may use.
    const QRect area = screen->availableGeometry();
    const QRect anchor(area.center().x(), area.top(), 24, 24);
    FluidOpen panel(*app.appearance, app.machine.words());
    panel.setGuide(&app.tour->coordinator);
    panel.configure(
        sampleMenu(), [anchor] { return std::optional(anchor); }, [](const MenuItem &) {});

    if (arguments.contains(u"--settings"_s))
        showSettings(app, panel, arguments);
    else
        panel.toggleMenu();

    TaskScope scope(app.clock);
    co_await scope.sleep(settleTime(arguments, 1.0, 0.2));
    QQuickView *window = panel.debugPanelWindow();
    if (!window || window->winId() <= 0) {
        Console::printError(u"panel preview window missing"_s);
        co_return 1;
    }
    if (arguments.contains(u"--exercise-status-toggle"_s)) {
        const bool passed = co_await exerciseStatusToggle(panel, scope);
        if (!passed)
            co_return 1;
        // Each close gave the window back; the panel stands open in a window of its last opening.
        window = panel.debugPanelWindow();
        if (!window)
            co_return 1;
    }
    if (arguments.contains(u"--submenu-back-hover"_s)) {
        const std::optional<bool> passed = co_await checkSubmenuBackHover(panel, *window, scope);
        if (passed != true)
            co_return 1;
    }

    const QImage image = co_await capturePanel(*window, *screen, backdropColor, scope);
    if (image.isNull() || !image.save(path, "PNG")) {
        Console::printError(u"panel preview capture failed: "_s + path);
        co_return 1;
    }
    if (!warnings.clean())
        co_return 1;
    Console::print(u"Rendered goo panel preview "_s + QString::number(window->winId()) + u" to "_s + path);
    co_return 0;
}

} // namespace orlune
