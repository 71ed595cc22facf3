#include "Orlune/Panel/MenuBarController.h"

#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Guide/GuideCoordinator.h"
#include "Orlune/Kit/Sprites/BrandIcon.h"
#include "Orlune/Panel/MenuSource.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

#include <QCursor>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

namespace orlune {

namespace {

/// The points of a status item, for a frame around the place where it was clicked.
constexpr QSize statusItemSize(24, 24);
/// The sides in pixels of the mark's images: a tray's own size, the item's 26 points, and those at twice the scale.
constexpr int markSides[] = {22, 26, 52};

} // namespace

MenuBarController::MenuBarController(PowerEngine &power, MenuSource &components, AppAppearance &appearance,
                                     MenuActions actions, platform::Words words)
    : m_power(power)
    , m_components(components)
    , m_actions(std::move(actions))
    , m_words(std::move(words))
    , m_panel(appearance, m_words)
    , m_statusMenu([this](const MenuItem &item) {
        m_panel.dismiss();
        perform(item);
    })
{
    if (!makeStatusItem()) {
        Diagnostics::log(u"menu bar: the desktop has no status area yet; launch Orlune again to open its panel"_s);
        // A status area that starts a little after Orlune, as at login, still gets the mark.
        m_retries = std::make_unique<QTimer>();
        m_retries->setInterval(2000);
        connect(m_retries.get(), &QTimer::timeout, this, [this] {
            if (makeStatusItem() || ++m_retryCount >= 15)
                m_retries.reset();
        });
        m_retries->start();
    }
    m_panel.setRefresh([this] { rebuild(); });
    connect(&power, &PowerEngine::stateChanged, this, &MenuBarController::rebuild);
    connect(&components, &MenuSource::changed, this, &MenuBarController::rebuild);
    rebuild();
}

bool MenuBarController::makeStatusItem()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_statusItem = std::make_unique<QSystemTrayIcon>();
    m_statusItem->setToolTip(u"Orlune"_s);
    m_statusItem->setContextMenu(&m_statusMenu);
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        // A host that shows the item's menu on a right click asks for no activation; wherever the item is clicked
        // otherwise (a middle click, a host's context menu or secondary activation, any button of an XEmbed tray)
        // it opens the panel as a click does.
        if (why == QSystemTrayIcon::Unknown)
            return;
        // Over StatusNotifierItem Qt keeps the click's place to itself, and the pointer is still on the item.
        m_clickedAt = QCursor::pos();
        togglePanel();
    });
    m_shownLight.reset();
    updateMark();
    m_statusItem->show();
    return true;
}

MenuBarController::~MenuBarController() = default;

bool MenuBarController::hasStatusItem() const
{
    return m_statusItem != nullptr;
}

std::optional<QRect> MenuBarController::anchorFrame() const
{
    if (!m_statusItem)
        return std::nullopt;
    const QRect frame = m_statusItem->geometry();
    if (frame.isValid() && !frame.isEmpty())
        return frame;
    if (!m_clickedAt)
        return std::nullopt;
    // Where the tray gives no frame, the item is where it was last clicked, an item's size around that point.
    QRect clicked(QPoint(), statusItemSize);
    clicked.moveCenter(*m_clickedAt);
    return clicked;
}

StatusMenuInputs MenuBarController::inputs() const
{
    StatusMenuInputs in;
    in.armed = m_power.isArmed();
    in.statusLine = m_words.say(m_power.statusLine());
    in.armSource = m_power.armSource();
    in.armSourceName = ComponentCatalog::definition(in.armSource) ? ComponentCatalog::name(in.armSource) : QString();
    in.agentStatusOn = m_components.isEnabled(u"agentStatus"_s);
    if (in.agentStatusOn)
        in.agents = m_components.agents();
    in.keepAwakeOn = m_components.isEnabled(u"keepAwake"_s);
    in.keepingAwake = m_components.isKeepingAwake();
    in.keepAwakeMinutes = m_components.keepAwakeMinutes();
    in.capsLockIsSwitch = m_components.isEnabled(u"capsLock"_s) && m_components.isCapsLockLit();
    return in;
}

void MenuBarController::setGuide(GuideCoordinator &guide)
{
    m_guide = &guide;
    m_panel.setGuide(&guide);
    rebuild();
}

void MenuBarController::rebuild()
{
    m_menu = StatusMenu::build(inputs());
    m_statusMenu.setRows(m_menu);
    m_panel.configure(
        m_menu, [this] { return anchorFrame(); }, [this](const MenuItem &item) { perform(item); });
    updateMark();
    if (m_guide)
        m_guide->updateMenuKeepAwakeAvailability(StatusMenu::hasKeepAwakeSubmenu(m_menu));
}

void MenuBarController::updateMark()
{
    if (!m_statusItem)
        return;
    const AgentLight light = m_components.isEnabled(u"agentLight"_s) ? m_components.agentLight() : AgentLight::none;
    if (m_shownLight == light)
        return;
    m_shownLight = light;
    // Each drawn for its size, so that its pixels stay whole; a tray takes the one nearest to its own.
    QIcon icon;
    for (int side : markSides)
        icon.addPixmap(QPixmap::fromImage(BrandIcon::statusImageOfSide(StatusMenu::tint(light), side)));
    m_statusItem->setIcon(icon);
}

void MenuBarController::togglePanel()
{
    if (!m_panel.isOpen()) {
        if (!std::exchange(m_interacted, true) && m_actions.firstInteraction)
            m_actions.firstInteraction();
        rebuild();
        // The first click of a fresh installation may have begun the tour, which the panel shows instead of the menu.
        if (m_guide && m_guide->isPresented())
            return;
    }
    m_panel.toggleMenu();
}

void MenuBarController::perform(const MenuItem &item)
{
    const auto call = [](const std::function<void()> &action) {
        if (action)
            action();
    };
    switch (item.action) {
    case MenuAction::arm:
        call(m_actions.arm);
        break;
    case MenuAction::disarm:
        call(m_actions.disarm);
        break;
    case MenuAction::keepAwake:
        m_components.startKeepAwake(item.argument);
        break;
    case MenuAction::stopKeepAwake:
        m_components.stopKeepAwake();
        break;
    case MenuAction::cleaningLock:
        m_components.beginCleaningLock();
        break;
    case MenuAction::focusAgent:
        if (item.argument)
            m_components.focusAgent(*item.argument);
        break;
    case MenuAction::openComponents:
        call(m_actions.openComponents);
        break;
    case MenuAction::openSettings:
        call(m_actions.openSettings);
        break;
    case MenuAction::showAbout:
        call(m_actions.showAbout);
        break;
    case MenuAction::quit:
        call(m_actions.quit);
        break;
    case MenuAction::none:
        break;
    }
    rebuild();
}

} // namespace orlune
