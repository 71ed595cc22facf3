#pragma once

#include "Orlune/Panel/StatusMenu.h"

#include <QMenu>

#include <functional>

namespace orlune {

/// The status item's own menu, for the trays that draw an item's menu themselves: a StatusNotifierItem host asks
/// for it over D-Bus and shows it on a right click. It holds the panel's rows in the panel's words. Orlune never
/// shows it as a window of its own, so a tray that would pop it up itself (an XEmbed one) shows nothing, and its
/// right click toggles the panel as every click does.
class StatusItemMenu : public QMenu {
    Q_OBJECT
public:
    using Choose = std::function<void(const MenuItem &)>;

    explicit StatusItemMenu(Choose choose);

    /// Takes the panel's rows; the same rows again leave the menu as it is, so a host showing it sees no change.
    void setRows(const QList<MenuItem> &rows);
    const QList<MenuItem> &rows() const { return m_rows; }

    void setVisible(bool visible) override;

private:
    void fill(QMenu &menu, const QList<MenuItem> &rows);

    Choose m_choose;
    QList<MenuItem> m_rows;
};

} // namespace orlune
