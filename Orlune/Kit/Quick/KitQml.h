#pragma once

#include "Platform/Words.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QVariantList>

class QQmlEngine;

namespace orlune {

class AppAppearance;

/// The kit's small decisions, callable from QML as `Kit.…`.
class KitFunctions : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE bool switchDesiredState(bool isOn, double translation, double travel) const;
    Q_INVOKABLE double knobOffset(bool isOn, double translation, double travel) const;
    /// x: the top fade's strength, y: the bottom's.
    Q_INVOKABLE QPointF edgeState(double offset, double contentHeight, double viewportHeight) const;
    /// Each piece as {kind: "word" | "chip" | "space", text, id, punctuation}.
    Q_INVOKABLE QVariantList chipPieces(const QString &text, const QStringList &chips) const;
    /// The index a click on a cycle chip moves to; the current index when there are no options.
    Q_INVOKABLE int nextChoice(int current, int count) const;
    /// The label of the first option equal to the selection, else the first, else "—".
    Q_INVOKABLE QString currentLabel(const QVariantList &options, const QVariant &selection) const;
    Q_INVOKABLE int currentIndex(const QVariantList &options, const QVariant &selection) const;
    /// The order in which an alert shows buttons of these roles, as indices of the list: the "cancel" one first and the
    /// "destructive" ones last, the others between them as listed.
    Q_INVOKABLE QList<int> alertButtonOrder(const QStringList &roles) const;
    /// The colour t of the way from a to b, for colours that follow a spring.
    Q_INVOKABLE QColor mix(const QColor &a, const QColor &b, double t) const;
};

/// Makes the kit importable as "Orlune.Kit" in the engines of this process, its views speaking in `words`.
void registerKitQmlTypes(AppAppearance &appearance, platform::Words words = {});

} // namespace orlune
