#include "Orlune/UsageResets/UsageLimitReset.h"

#include "Orlune/Agents/Sessions/AgentSessionFiles.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"

#include <QJsonArray>

#include <algorithm>

namespace orlune {

namespace {

std::optional<Date> secondsSince1970(const QJsonValue &value)
{
    const auto seconds = Json::number(value);
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0)
        return std::nullopt;
    return dateSince1970(*seconds);
}

/// Codex: the windows of the last token count; each at 100 percent or more is a limit reached until it resets.
QList<Date> codexResets(const QList<QJsonObject> &records)
{
    for (auto record = records.crbegin(); record != records.crend(); ++record) {
        const QJsonObject payload = record->value(u"payload").toObject();
        if (record->value(u"type") != u"event_msg"_s || payload.value(u"type") != u"token_count"_s)
            continue;
        const QJsonObject limits = payload.value(u"rate_limits").toObject();
        QList<Date> resets;
        for (const QString &window : {u"primary"_s, u"secondary"_s}) {
            const QJsonObject entry = limits.value(window).toObject();
            const auto used = Json::number(entry.value(u"used_percent"));
            const auto at = secondsSince1970(entry.value(u"resets_at"));
            if (used && *used >= 100 && at)
                resets.append(*at);
        }
        return resets;
    }
    return {};
}

/// Claude Code: an assistant record refused for the rate limit, unless the agent has answered since.
QList<Date> claudeResets(const QList<QJsonObject> &records)
{
    for (auto record = records.crbegin(); record != records.crend(); ++record) {
        if (record->value(u"type") != u"assistant"_s)
            continue;
        if (record->value(u"error") != u"rate_limit"_s)
            return {};
        const QJsonValue quota = record->value(u"quotaLimits");
        const QJsonArray entries = quota.isArray() ? quota.toArray() : QJsonArray{quota};
        QList<Date> resets;
        for (const QJsonValue &entry : entries) {
            const QJsonObject limit = entry.toObject();
            if (limit.value(u"status") != u"rejected"_s)
                continue;
            if (const auto at = secondsSince1970(limit.value(u"resetsAt")))
                resets.append(*at);
        }
        return resets;
    }
    return {};
}

} // namespace

QList<UsageLimitReset> UsageLimitResets::fromRecords(const QString &provider, const QList<QJsonObject> &records,
                                                     Date now)
{
    const QList<Date> dates = provider == u"Codex" ? codexResets(records) : claudeResets(records);
    QList<UsageLimitReset> resets;
    for (const Date at : dates)
        if (at > now)
            resets.append({provider, std::nullopt, at});
    return resets;
}

QList<UsageLimitReset> UsageLimitResets::fromTail(const QString &provider, QByteArrayView tail, bool startsMidLine,
                                                  Date now)
{
    return fromRecords(provider, AgentTaskAdapter::records(tail, startsMidLine), now);
}

std::optional<UsageLimitReset> UsageLimitResets::next(const QList<UsageLimitReset> &resets)
{
    const auto earliest = std::ranges::min_element(resets, {}, &UsageLimitReset::resetAt);
    return earliest == resets.end() ? std::nullopt : std::optional(*earliest);
}

} // namespace orlune
