#include "Orlune/Components/Engine/ComponentContext.h"

#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Clock.h"
#include "Shared/Foundation/Text.h"

#include <algorithm>

namespace orlune {

namespace {

const QString enabledKey = u"enabledComponentIDs"_s;

} // namespace

Date ComponentContext::now() const
{
    return clock.now();
}

QSet<QString> ComponentContext::enabledIDs() const
{
    if (!defaults.contains(enabledKey))
        return {u"agentScreen"_s, u"agentStatus"_s, u"lidCloseSound"_s, u"capsLock"_s, u"alwaysOnPluggedIn"_s};
    const QStringList stored = defaults.strings(enabledKey).value_or(QStringList());
    return QSet<QString>(stored.begin(), stored.end());
}

void ComponentContext::setEnabledIDs(const QSet<QString> &ids) const
{
    QStringList sorted(ids.begin(), ids.end());
    sorted.sort();
    defaults.setStrings(enabledKey, sorted);
}

int ComponentContext::intSetting(const QString &key, int fallback, int upper) const
{
    const qint64 stored = defaults.integer(key).value_or(fallback);
    return int(std::clamp<qint64>(stored, 1, upper));
}

std::optional<qint64> ComponentContext::integer(const QString &key) const
{
    return defaults.integer(key);
}

bool ComponentContext::flag(const QString &key, bool fallback) const
{
    return defaults.boolean(key).value_or(fallback);
}

QString ComponentContext::text(const QString &key) const
{
    return defaults.string(key).value_or(QString());
}

QStringList ComponentContext::texts(const QString &key) const
{
    return defaults.strings(key).value_or(QStringList());
}

} // namespace orlune
