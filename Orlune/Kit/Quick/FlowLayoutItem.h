#pragma once

#include "Orlune/Kit/Layout/FlowLayout.h"

#include "Orlune/Kit/Quick/ChildLayoutItem.h"

namespace orlune {

/// Lays its children out like running text on shared baselines. A child marks itself with the properties
/// `inlineSeparator` or `inlinePunctuation`; its `baselineOffset` is its first text baseline.
class FlowLayoutItem : public ChildLayoutItem {
    Q_OBJECT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    Q_PROPERTY(double lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY layoutChanged)
public:
    explicit FlowLayoutItem(QQuickItem *parent = nullptr);

    double spacing() const { return m_flow.spacing; }
    void setSpacing(double spacing);
    double lineSpacing() const { return m_flow.lineSpacing; }
    void setLineSpacing(double lineSpacing);

signals:
    void layoutChanged();

protected:
    void updatePolish() override;

private:
    QList<FlowLayout::Metrics> metrics() const;

    FlowLayout m_flow{0, 4};
};

} // namespace orlune
