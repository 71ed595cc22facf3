#pragma once

#include "Orlune/Components/Custom/ComponentSpec.h"

#include <QJsonValue>
#include <QSet>

#include <functional>
#include <optional>
#include <variant>

namespace orlune {

/// A value's current setting: the user's override, else the manifest's default, checked and clamped by its kind.
class ComponentValues {
public:
    /// The user's override for a component's value, if any.
    using Overrides = std::function<std::optional<QJsonValue>(const QString &componentID, const QString &name)>;
    using Setting = std::variant<double, QString, QStringList>;

    explicit ComponentValues(Overrides overrides) : m_overrides(std::move(overrides)) { }

    std::optional<Setting> resolved(const QString &name, const ComponentSpec &component) const;

    /// A literal number, or the name of a numeric value; 0 for anything else.
    double number(const QJsonValue &operand, const ComponentSpec &component) const;

    /// A literal list, or the name of an apps value; empty entries are dropped.
    QSet<QString> bundleIDs(const QJsonValue &operand, const ComponentSpec &component) const;

    /// The option a choice is set to; empty when there is none.
    QString choice(const QString &name, const ComponentSpec &component) const;

private:
    Overrides m_overrides;
};

} // namespace orlune
