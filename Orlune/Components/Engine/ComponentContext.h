#pragma once

#include "Shared/Foundation/Time.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace orlune {

namespace platform {
class PowerAssertions;
} // namespace platform

class AgentActivity;
class Clock;
class EngineProbes;
class PowerEngine;
class UserDefaults;

/// What every built-in component reads and reaches. Options are read whenever they are used, never kept.
struct ComponentContext {
    using Notify = std::function<void(const QString &title, const QString &body, bool sound)>;

    Clock &clock;
    UserDefaults &defaults;
    PowerEngine &power;
    AgentActivity &agents;
    EngineProbes &probes;
    platform::PowerAssertions &assertions;
    Notify notify;

    Date now() const;

    /// The enabled set, stored as "enabledComponentIDs"; the default one while none is stored. Reading writes nothing,
    /// so a command-line mode leaves a new installation new; the running engine stores the set when it starts.
    QSet<QString> enabledIDs() const;
    void setEnabledIDs(const QSet<QString> &ids) const;
    bool isEnabled(const QString &componentID) const { return enabledIDs().contains(componentID); }

    /// An integer option, its default when it is not an integer, clamped to 1...upper.
    int intSetting(const QString &key, int fallback, int upper) const;
    /// An integer option as stored, or nothing when it is not an integer.
    std::optional<qint64> integer(const QString &key) const;
    bool flag(const QString &key, bool fallback) const;
    /// Empty when absent.
    QString text(const QString &key) const;
    QStringList texts(const QString &key) const;
};

} // namespace orlune
