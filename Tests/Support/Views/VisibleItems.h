#pragma once

#include <QQuickItem>
#include <QVariant>

namespace orlune::test {

/// The first visible item below `from` whose property has that value, depth first in the order drawn; the
/// children of a hidden item are not searched.
inline QQuickItem *visibleItemWith(QQuickItem *from, const char *property, const QVariant &value)
{
    if (!from)
        return nullptr;
    for (QQuickItem *child : from->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->property(property) == value)
            return child;
        if (QQuickItem *found = visibleItemWith(child, property, value))
            return found;
    }
    return nullptr;
}

/// The first visible item of that name below `from`.
inline QQuickItem *visibleItem(QQuickItem *from, const QString &name)
{
    return visibleItemWith(from, "objectName", name);
}

} // namespace orlune::test
