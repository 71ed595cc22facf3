#include "Orlune/Power/Policies/HomeServerPolicy.h"

#include "Shared/Foundation/Text.h"

#include <algorithm>

namespace orlune::HomeServerPolicy {

namespace {

struct Keywords {
    DisarmClass disarmClass;
    std::initializer_list<QStringView> words;
};

// Tested in this order: the first list with a match decides.
const std::initializer_list<Keywords> keywordTable{
    {DisarmClass::helperRemoved,
     {u"helper is being removed", u"helper removed", u"helper uninstall", u"privileged helper is being removed"}},
    {DisarmClass::componentDisabled, {u"component disabled"}},
    {DisarmClass::batteryBudget, {u"battery budget"}},
    {DisarmClass::thermal, {u"too hot", u"thermal", u"heat"}},
    {DisarmClass::lowBattery,
     {u"low battery", u"battery is at or below", u"battery below", u"battery guard", u"battery reached",
      u"battery at 20"}},
    {DisarmClass::quit, {u"orlune quit", u"quit", u"app quit", u"termination", u"shut down", u"shutdown"}},
    {DisarmClass::control,
     {u"you", u"url", u"menu", u"caps lock", u"caps", u"status item", u"control", u"the lid opened",
      u"nothing was working", u"the sleep timer ended"}},
};

bool matches(const QString &reason, QStringView word)
{
    // "you" alone is the user's own disarm; inside other words it means nothing.
    return word == u"you" ? reason == word : reason.contains(word);
}

} // namespace

bool isSafety(DisarmClass disarmClass)
{
    return disarmClass != DisarmClass::control && disarmClass != DisarmClass::unrecognized;
}

QString rawValue(DisarmClass disarmClass)
{
    static const std::array names{u"control"_s,       u"quit"_s,        u"lowBattery"_s,
                                  u"batteryBudget"_s, u"thermal"_s,     u"componentDisabled"_s,
                                  u"helperRemoved"_s, u"unrecognized"_s};
    return names.at(size_t(disarmClass));
}

DisarmClass classifyDisarm(const QString &reason)
{
    const QString normalised = reason.trimmed().toLower();
    if (normalised.isEmpty())
        return DisarmClass::unrecognized;
    for (const Keywords &keywords : keywordTable) {
        if (std::ranges::any_of(keywords.words, [&](QStringView word) { return matches(normalised, word); }))
            return keywords.disarmClass;
    }
    return DisarmClass::unrecognized;
}

bool shouldIgnoreDisarm(bool componentEnabled, bool onCharger, const QString &reason, bool shuttingDown)
{
    return !shuttingDown && componentEnabled && onCharger && classifyDisarm(reason) == DisarmClass::control;
}

bool shouldArmAtLaunch(bool componentEnabled, bool onCharger)
{
    return componentEnabled && onCharger;
}

const QSet<QString> &loginItemComponentIDs()
{
    static const QSet<QString> ids{u"homeServer"_s, u"passwordAfterClose"_s, u"sleepUntilReset"_s};
    return ids;
}

bool shouldRegisterLoginItem(const QSet<QString> &enabledComponentIDs)
{
    return enabledComponentIDs.intersects(loginItemComponentIDs());
}

} // namespace orlune::HomeServerPolicy
