#include "Orlune/Guide/TourTargets.h"

#include <QQuickItem>
#include <QSet>

#include <algorithm>

namespace orlune {

TourTargets::TourTargets(QObject *parent) : QObject(parent) { }

TourTargets::~TourTargets()
{
    for (const QMetaObject::Connection &watch : m_watches)
        disconnect(watch);
}

void TourTargets::add(const QString &name, QQuickItem *item)
{
    if (!item || name.isEmpty())
        return;
    std::erase_if(m_registrations, [&](const Registration &old) { return old.name == name && old.item == item; });
    m_registrations.push_back({name, item});
    watchAll();
    touch();
}

void TourTargets::remove(const QString &name, QQuickItem *item)
{
    const size_t before = m_registrations.size();
    std::erase_if(m_registrations,
                  [&](const Registration &old) { return !old.item || (old.name == name && old.item == item); });
    if (m_registrations.size() == before)
        return;
    watchAll();
    touch();
}

const QQuickItem *TourTargets::shownItem(const QString &name) const
{
    // The latest registration first. Reverse iterators rather than a reversed view, which clang 14 cannot read in
    // GCC 12's library.
    const auto shown = std::find_if(m_registrations.crbegin(), m_registrations.crend(), [&](const Registration &each) {
        return each.name == name && each.item && each.item->isVisible() && each.item->window();
    });
    return shown == m_registrations.crend() ? nullptr : shown->item.data();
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

void TourTargets::watchAll()
{
    // Scrolling moves a flickable's content item and resizing moves or sizes an ancestor, so every ancestor is
    // watched, once however many targets lie inside it; a new parent means a new chain.
    for (const QMetaObject::Connection &watch : m_watches)
        disconnect(watch);
    m_watches.clear();
    QSet<const QQuickItem *> watched;
    for (const Registration &registration : m_registrations) {
        if (!registration.item)
            continue;
        m_watches.push_back(connect(registration.item, &QObject::destroyed, this, [this] {
            std::erase_if(m_registrations, [](const Registration &gone) { return gone.item.isNull(); });
            watchAll();
            touch();
        }));
        for (QQuickItem *item = registration.item; item && !watched.contains(item); item = item->parentItem()) {
            watched.insert(item);
            for (const auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                                      &QQuickItem::heightChanged, &QQuickItem::visibleChanged})
                m_watches.push_back(connect(item, signal, this, &TourTargets::touch));
            m_watches.push_back(connect(item, &QQuickItem::clipChanged, this, &TourTargets::touch));
            m_watches.push_back(connect(item, &QQuickItem::windowChanged, this, &TourTargets::touch));
            m_watches.push_back(connect(item, &QQuickItem::parentChanged, this, [this] {
                watchAll();
                touch();
            }));
        }
    }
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
