#include "Orlune/Panel/StatusItemMenu.h"

#include "Orlune/Panel/MenuShortcut.h"

namespace orlune {

namespace {

void showCheck(QAction &entry, const MenuItem &row)
{
    entry.setCheckable(row.checked);
    entry.setChecked(row.checked);
}

} // namespace

StatusItemMenu::StatusItemMenu(Choose choose) : m_choose(std::move(choose)) { }

void StatusItemMenu::setRows(const QList<MenuItem> &rows)
{
    if (std::ranges::equal(rows, m_rows))
        return;
    m_rows = rows;
    clear();
    qDeleteAll(findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    fill(*this, m_rows);
}

void StatusItemMenu::setVisible(bool visible)
{
    if (!visible)
        QMenu::setVisible(false);
}

void StatusItemMenu::fill(QMenu &menu, const QList<MenuItem> &rows)
{
    for (const MenuItem &row : rows) {
        if (row.separator) {
            menu.addSeparator();
            continue;
        }
        if (!row.submenu.isEmpty()) {
            auto *submenu = new QMenu(row.title, &menu);
            fill(*submenu, row.submenu);
            // Keep Awake With Lid Open is checked while it keeps awake, beside the duration that it keeps.
            showCheck(*menu.addMenu(submenu), row);
            continue;
        }
        QAction *action = menu.addAction(row.title);
        action->setEnabled(!row.isStatus && row.action != MenuAction::none);
        showCheck(*action, row);
        // Shown beside the entry; the panel, not this menu, answers the keys.
        action->setShortcut(MenuShortcut::sequence(row.shortcut));
        action->setShortcutContext(Qt::WidgetShortcut);
        // After the tray's call has returned: the choice may rebuild this menu, the chosen entry included.
        connect(
            action, &QAction::triggered, this, [this, row] { m_choose(row); }, Qt::QueuedConnection);
    }
}

} // namespace orlune
