#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariant>

#include <optional>
#include <vector>

class QQuickItem;

namespace orlune {

/// Where the controls that tour steps point at are, by name. Views register their items (in QML with the attached
/// property `TourTarget.name`); the overlay asks for a name's frame in its own coordinates. The frame is read
/// when asked, so it is current after scrolling and resizing, and `revision` rises whenever a registered item
/// or one of its ancestors moves, resizes, shows or hides.
class TourTargets : public QObject {
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    explicit TourTargets(QObject *parent = nullptr);
    ~TourTargets() override;

    /// The later registration of a name wins while it is on screen.
    void add(const QString &name, QQuickItem *item);
    void remove(const QString &name, QQuickItem *item);

    /// The part of the named item that shows through its clipping ancestors, in the coordinates of `in`; none when
    /// nothing registered it, it is hidden, or it is clipped away.
    std::optional<QRectF> frame(const QString &name, const QQuickItem *in) const;
    /// For QML: the frame as a rect, or undefined.
    Q_INVOKABLE QVariant frameIn(const QString &name, QQuickItem *in) const;
    /// The whole of the named item, clipped or not, as a rect in the coordinates of `in`, or undefined: where a
    /// pane scrolls to bring it into view.
    Q_INVOKABLE QVariant boundsIn(const QString &name, QQuickItem *in) const;
    Q_INVOKABLE bool contains(const QString &name) const;
    QStringList names() const;
    int revision() const { return m_revision; }

signals:
    void changed();

private:
    struct Registration {
        QString name;
        QPointer<QQuickItem> item;
    };

    const QQuickItem *shownItem(const QString &name) const;
    void watchAll();
    void touch();

    std::vector<Registration> m_registrations;
    /// One watch of each registered item and each of its ancestors, however many registrations share it.
    std::vector<QMetaObject::Connection> m_watches;
    int m_revision = 0;
};

/// `TourTarget.name: "componentCard"` (or `TourTarget.names: [...]`) on any item registers it as a tour target.
class TourTargetAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY namesChanged)
    Q_PROPERTY(QStringList names READ names WRITE setNames NOTIFY namesChanged)
public:
    TourTargetAttached(QQuickItem *item, TourTargets *targets);
    ~TourTargetAttached() override;

    QString name() const { return m_names.value(0); }
    void setName(const QString &name) { setNames(name.isEmpty() ? QStringList() : QStringList{name}); }
    QStringList names() const { return m_names; }
    void setNames(const QStringList &names);

signals:
    void namesChanged();

private:
    QPointer<QQuickItem> m_item;
    QPointer<TourTargets> m_targets;
    QStringList m_names;
};

} // namespace orlune
