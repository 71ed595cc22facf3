#include "Orlune/Components/Engine/Catalog/ComponentDefaults.h"

#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Text.h"

#include <QHash>

namespace orlune {

namespace {

const QHash<QString, QJsonObject> &table()
{
    static const QHash<QString, QJsonObject> entries{
        {u"lidCloseSound"_s, {{u"lidCloseSoundName"_s, u"shell"_s}}},
        {u"batteryBudget"_s, {{u"batteryBudget.percent"_s, 15}}},
        {u"sleepTimer"_s, {{u"sleepTimer.minutes"_s, 30}}},
        {u"sleepWhenIdle"_s, {{u"sleepWhenIdle.minutes"_s, 15}}},
        {u"keepAwake"_s, {{u"keepAwake.minutes"_s, 120}}},
        {u"awakeWhileConnected"_s, {{u"awakeWhileConnected.graceMinutes"_s, 10}}},
        {u"armOnSchedule"_s,
         {{u"armOnSchedule.start"_s, u"22:00"_s},
          {u"armOnSchedule.end"_s, u"07:00"_s},
          {u"armOnSchedule.weekdays"_s, QJsonArray{1, 2, 3, 4, 5, 6, 7}}}},
        {u"armWhenDriveConnects"_s, {{u"armWhenDriveConnects.volumeIDs"_s, QJsonArray{}}}},
        {u"armOnWiFi"_s, {{u"armOnWiFi.ssid"_s, u""_s}}},
        {u"armWhileAppRuns"_s, {{u"armWhileAppRuns.bundleID"_s, u""_s}}},
        {u"lidShortcuts"_s, {{u"lidShortcuts.close"_s, u""_s}, {u"lidShortcuts.open"_s, u""_s}}},
        {u"passwordAfterClose"_s,
         {{u"passwordAfterClose.externalDisplay"_s, false}, {u"passwordAfterClose.immediate"_s, true}}},
        {u"fanBoost"_s, {{u"fanBoost.percent"_s, 100}}},
        {u"agentLight"_s, {{u"agentLight.minutes"_s, 60}}},
        {u"finishWorkThenSleep"_s,
         {{u"finishWorkThenSleep.waitMinutes"_s, 15}, {u"finishWorkThenSleep.maxHours"_s, 12}}},
        {u"finishJobsThenSleep"_s, {{u"finishJobsThenSleep.waitMinutes"_s, 2}, {u"finishJobsThenSleep.maxHours"_s, 8}}},
        {u"agentScreen"_s, {{u"agentScreen.minutes"_s, 2}}},
        {u"agentNotifications"_s,
         {{u"agentNotifications.sound"_s, true},
          {u"agentNotifications.waiting"_s, true},
          {u"agentNotifications.finished"_s, true}}},
        {u"ejectOnSleep"_s, {{u"ejectOnSleep.remount"_s, true}}},
        {u"cleaningLock"_s, {{u"cleaningLock.seconds"_s, 60}}},
        {u"sleepUntilReset"_s, {{u"sleepUntilReset.idleMinutes"_s, 30}, {u"sleepUntilReset.waitingMinutes"_s, 15}}},
    };
    return entries;
}

std::optional<QList<qint64>> integers(const QJsonValue &value)
{
    return Json::arrayOf<qint64>(value, &Json::integer);
}

/// The first reading that both values allow decides; none means that they are of different kinds.
bool sameOption(const QJsonValue &stored, const QJsonValue &standard)
{
    if (const auto a = Json::integer(stored), b = Json::integer(standard); a && b)
        return *a == *b;
    if (const auto a = Json::boolean(stored), b = Json::boolean(standard); a && b)
        return *a == *b;
    if (const auto a = Json::string(stored), b = Json::string(standard); a && b)
        return *a == *b;
    if (const auto a = integers(stored), b = integers(standard); a && b)
        return *a == *b;
    if (const auto a = Json::strings(stored), b = Json::strings(standard); a && b)
        return *a == *b;
    return false;
}

} // namespace

QJsonObject ComponentDefaults::keys(const QString &componentID)
{
    return table().value(componentID);
}

bool ComponentDefaults::isModified(const QString &componentID, const UserDefaults &defaults)
{
    const QJsonObject options = keys(componentID);
    for (auto option = options.begin(); option != options.end(); ++option) {
        if (defaults.contains(option.key()) && !sameOption(defaults.value(option.key()), option.value()))
            return true;
    }
    return false;
}

void ComponentDefaults::restore(const QString &componentID, UserDefaults &defaults)
{
    const QJsonObject options = keys(componentID);
    for (auto option = options.begin(); option != options.end(); ++option)
        defaults.set(option.key(), option.value());
}

} // namespace orlune
