#include "Orlune/Guide/TourTargets.h"

#include <QQuickItem>

#include <algorithm>
#include <ranges>

namespace orlune {

TourTargets::TourTargets(QObject *parent) : QObject(parent) { }

TourTargets::~TourTargets()
{
    for (Registration &registration : m_registrations)
        unwatch(registration);
}

void TourTargets::add(const QString &name, QQuickItem *item)
{
    if (!item || name.isEmpty())
        return;
    remove(name, item);
    m_registrations.push_back({name, item, {}});
    watch(m_registrations.back());
    touch();
}

void TourTargets::remove(const QString &name, QQuickItem *item)
{
    const auto removed = std::ranges::remove_if(m_registrations, [&](const Registration &registration) {
        return registration.name == name && (registration.item == item || !registration.item);
    });
    if (removed.empty())
        return;
    for (Registration &registration : removed)
        unwatch(registration);
    m_registrations.erase(removed.begin(), removed.end());
    touch();
}

const QQuickItem *TourTargets::shownItem(const QString &name) const
{
    for (const Registration &registration : std::views::reverse(m_registrations)) {
        if (registration.name == name && registration.item && registration.item->isVisible()
            && registration.item->window())
            return registration.item;
    }
    return nullptr;
}

std::optional<QRectF> TourTargets::frame(const QString &name, const QQuickItem *in) const
{
    const QQuickItem *item = shownItem(name);
    if (!item || !in)
        return std::nullopt;
    QRectF shown = item->mapRectToScene(item->boundingRect());
    for (const QQuickItem *ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (ancestor->clip())
            shown &= ancestor->mapRectToScene(ancestor->boundingRect());
    }
    if (shown.isEmpty())
        return std::nullopt;
    return in->mapRectFromScene(shown);
}

QVariant TourTargets::frameIn(const QString &name, QQuickItem *in) const
{
    const std::optional<QRectF> found = frame(name, in);
    return found ? QVariant(*found) : QVariant();
}

QVariant TourTargets::boundsIn(const QString &name, QQuickItem *in) const
{
    const QQuickItem *item = shownItem(name);
    if (!item || !in)
        return {};
    return in->mapRectFromItem(item, item->boundingRect());
}

bool TourTargets::contains(const QString &name) const
{
    return shownItem(name) != nullptr;
}

QStringList TourTargets::names() const
{
    QStringList names;
    for (const Registration &registration : m_registrations) {
        if (registration.item && !names.contains(registration.name))
            names.append(registration.name);
    }
    return names;
}

void TourTargets::watch(Registration &registration)
{
    // Scrolling moves a flickable's content item and resizing moves or sizes an ancestor, so every ancestor is
    // watched; a new parent means a new chain.
    unwatch(registration);
    for (QQuickItem *item = registration.item; item; item = item->parentItem()) {
        for (const auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                                  &QQuickItem::heightChanged, &QQuickItem::visibleChanged})
            registration.watches.push_back(connect(item, signal, this, &TourTargets::touch));
        registration.watches.push_back(connect(item, &QQuickItem::parentChanged, this, [this, item] {
            for (Registration &affected : m_registrations) {
                if (affected.item
                    && (affected.item == item || affected.item->isAncestorOf(item)
                        || item->isAncestorOf(affected.item)))
                    watch(affected);
            }
            touch();
        }));
        registration.watches.push_back(connect(item, &QQuickItem::windowChanged, this, &TourTargets::touch));
    }
    QObject *const target = registration.item;
    registration.watches.push_back(connect(target, &QObject::destroyed, this, [this, target] {
        std::erase_if(m_registrations,
                      [target](const Registration &gone) { return gone.item.isNull() || gone.item.data() == target; });
        touch();
    }));
}

void TourTargets::unwatch(Registration &registration)
{
    for (const QMetaObject::Connection &connection : registration.watches)
        disconnect(connection);
    registration.watches.clear();
}

void TourTargets::touch()
{
    ++m_revision;
    emit changed();
}

TourTargetAttached::TourTargetAttached(QQuickItem *item, TourTargets *targets)
    : QObject(item)
    , m_item(item)
    , m_targets(targets)
{
}

TourTargetAttached::~TourTargetAttached()
{
    if (m_targets && m_item) {
        for (const QString &name : std::as_const(m_names))
            m_targets->remove(name, m_item);
    }
}

void TourTargetAttached::setNames(const QStringList &names)
{
    if (names == m_names)
        return;
    if (m_targets && m_item) {
        for (const QString &name : std::as_const(m_names))
            m_targets->remove(name, m_item);
        for (const QString &name : names)
            m_targets->add(name, m_item);
    }
    m_names = names;
    emit namesChanged();
}

} // namespace orlune
