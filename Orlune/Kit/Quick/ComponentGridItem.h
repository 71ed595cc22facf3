#pragma once

#include "Orlune/Kit/Layout/ComponentGridLayout.h"

#include "Orlune/Kit/Quick/ChildLayoutItem.h"

namespace orlune {

/// The catalogue's card grid for QML: its visible children are laid out in one to three equal columns by its width.
class ComponentGridItem : public ChildLayoutItem {
    Q_OBJECT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
public:
    explicit ComponentGridItem(QQuickItem *parent = nullptr);

    double spacing() const { return m_grid.spacing; }
    void setSpacing(double spacing);

signals:
    void spacingChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    ComponentGridLayout m_grid;
};

} // namespace orlune
