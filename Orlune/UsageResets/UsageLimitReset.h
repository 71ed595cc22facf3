#pragma once

#include "Shared/Foundation/Time.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace orlune {

/// One future usage-limit reset of an agent tool.
struct UsageLimitReset {
    QString provider;
    std::optional<QString> accountLabel;
    Date resetAt;

    bool operator==(const UsageLimitReset &) const = default;
};

namespace UsageLimitResets {

/// The resets of the limits that the last word of a transcript's records says are reached, as the tools write them:
/// Codex's token counts with a window at 100 percent or more, Claude Code's rejected quota. Past ones are left out.
QList<UsageLimitReset> fromRecords(const QString &provider, const QList<QJsonObject> &records, Date now);
QList<UsageLimitReset> fromTail(const QString &provider, QByteArrayView tail, bool startsMidLine, Date now);

/// The earliest of them, if any.
std::optional<UsageLimitReset> next(const QList<UsageLimitReset> &resets);

} // namespace UsageLimitResets

} // namespace orlune
