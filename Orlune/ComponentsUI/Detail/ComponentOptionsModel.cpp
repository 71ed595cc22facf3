#include "Orlune/ComponentsUI/Detail/ComponentOptionsModel.h"

#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Power/Lid/CloseSoundPlayer.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Json.h"

#include <QJsonArray>
#include <QLocale>

#include <array>

using namespace Qt::StringLiterals;

namespace orlune {

namespace {

QVariantMap note(const QString &text)
{
    return {{u"kind"_s, u"note"_s}, {u"text"_s, text}};
}

QVariantList choices(std::initializer_list<std::pair<QString, int>> options)
{
    QVariantList list;
    for (const auto &[label, value] : options)
        list.append(QVariantMap{{u"label"_s, label}, {u"value"_s, value}});
    return list;
}

const std::array<std::pair<const char16_t *, const char16_t *>, 14> notes{{
    {u"batteryBudget", u"Only time on battery counts; opening the lid resets it."},
    {u"sleepWhenIdle", u"Counted only while nothing is downloading, copying, playing audio or using the CPU."},
    {u"awakeWhileConnected", u"Arms only while on the charger with the lid open."},
    {u"passwordAfterClose", u"Touch ID for unlocking returns as soon as you unlock again."},
    {u"fanBoost", u"Applied only while the lid is closed and the Mac is working hard, then handed back when it idles."},
    {u"agentLight", u"After the last agent finishes, the light keeps showing done for this long."},
    {u"finishWorkThenSleep", u"While the lid is closed, your Mac stays awake until the agents finish, then sleeps."},
    {u"finishJobsThenSleep", u"Counts downloads, exports and backups; other apps' jobs are not waited for."},
    {u"agentScreen", u"The display stays black but on while an agent uses it."},
    {u"ejectOnSleep", u"Drives are still only ejected when nothing is using them and the lid is closed."},
    {u"sleepUntilReset",
     u"Uses the shared Orlune Helper. No separate administrator prompt is needed; turn it on above "
     u"and Orlune schedules the wake itself."},
    {u"sleepMeansSleep",
     u"Uses the shared Orlune Helper to suppress battery Power Nap, proximity wake and Wake-on-LAN "
     u"while enabled. Other scheduled wake events are left alone."},
    {u"cleaningLock",
     u"Turn on the switch to lock the keyboard and pointer for the time above. Hold Escape for three "
     u"seconds to unlock early. The switch turns off when the lock ends."},
    {u"armOnSchedule", u"Overnight schedules belong to the day they start. Requires charger power."},
}};

/// The note under a component's options, in the platform's words.
QString noteFor(const QString &componentID, const platform::Words &words)
{
    for (const auto &[id, text] : notes)
        if (componentID == QStringView(id))
            return words.say(QString::fromUtf16(text));
    return {};
}

QVariantMap menu(const QString &title, const QString &key, const QVariantList &options, const QVariant &selection)
{
    return {{u"kind"_s, u"menu"_s},
            {u"title"_s, title},
            {u"key"_s, key},
            {u"options"_s, options},
            {u"selection"_s, selection}};
}

QVariantMap toggle(const QString &title, const QString &key, bool value)
{
    return {{u"kind"_s, u"toggle"_s}, {u"title"_s, title}, {u"key"_s, key}, {u"value"_s, value}};
}

QVariantList soundRows(const UserDefaults &d)
{
    QVariantList options;
    for (const QString &name : CloseSoundPlayer::availableSounds)
        options.append(QVariantMap{{u"label"_s, name.left(1).toUpper() + name.mid(1)}, {u"value"_s, name}});
    return {QVariantMap{{u"kind"_s, u"sound"_s},
                        {u"title"_s, u"Sound"_s},
                        {u"key"_s, u"lidCloseSoundName"_s},
                        {u"options"_s, options},
                        {u"selection"_s, d.string(u"lidCloseSoundName"_s).value_or(u"shell"_s)}}};
}

/// The start and end times, one switch a weekday (Monday first, in the user's language), and the note.
QVariantList scheduleRows(const UserDefaults &d, const QList<int> &daysOn, const platform::Words &words)
{
    QVariantList days;
    const QLocale locale;
    for (int day = 1; day <= 7; ++day)
        days.append(QVariantMap{{u"label"_s, locale.dayName(day == 1 ? 7 : day - 1, QLocale::ShortFormat)},
                                {u"day"_s, day},
                                {u"on"_s, daysOn.contains(day)}});
    return {QVariantMap{{u"kind"_s, u"times"_s},
                        {u"start"_s, d.string(u"armOnSchedule.start"_s).value_or(u"22:00"_s)},
                        {u"end"_s, d.string(u"armOnSchedule.end"_s).value_or(u"07:00"_s)}},
            QVariantMap{{u"kind"_s, u"weekdays"_s}, {u"days"_s, days}}, note(noteFor(u"armOnSchedule"_s, words))};
}

/// The menus whose new values set something going, with the component whose rows hold them.
const std::array<std::pair<const char16_t *, const char16_t *>, 2> followedMenus{{
    {u"lidCloseSound", u"lidCloseSoundName"},
    {u"keepAwake", u"keepAwake.minutes"},
}};

} // namespace

ComponentOptionsModel::ComponentOptionsModel(Dependencies dependencies) : m_deps(dependencies)
{
    connect(&m_deps.defaults, &UserDefaults::changed, this, &ComponentOptionsModel::storedValueChanged);
}

QList<int> ComponentOptionsModel::scheduleDays() const
{
    const QJsonValue stored = m_deps.defaults.value(u"armOnSchedule.weekdays"_s);
    const QList<int> everyDay{1, 2, 3, 4, 5, 6, 7};
    if (!stored.isArray())
        return everyDay;
    QList<int> days;
    for (const QJsonValue &element : stored.toArray()) {
        const std::optional<qint64> day = Json::integer(element);
        if (!day)
            return everyDay;
        days.append(int(*day));
    }
    return days;
}

QVariantList ComponentOptionsModel::rows(const QString &id) const
{
    // Options of a component that this machine cannot run would tune nothing.
    if (m_deps.engine.isUnsupported(id))
        return {};
    const UserDefaults &d = m_deps.defaults;
    if (id == u"lidCloseSound")
        return soundRows(d);
    if (id == u"sleepTimer")
        return {menu(u"Sleep after"_s, u"sleepTimer.minutes"_s,
                     choices({{u"15 minutes"_s, 15}, {u"30 minutes"_s, 30}, {u"1 hour"_s, 60}, {u"2 hours"_s, 120}}),
                     d.integer(u"sleepTimer.minutes"_s).value_or(30))};
    if (id == u"keepAwake")
        return {menu(u"Stay awake for"_s, u"keepAwake.minutes"_s,
                     choices({{u"Indefinitely"_s, 0}, {u"1 hour"_s, 60}, {u"2 hours"_s, 120}, {u"4 hours"_s, 240}}),
                     d.integer(u"keepAwake.minutes"_s).value_or(120))};
    if (id == u"armOnSchedule")
        return scheduleRows(d, scheduleDays(), m_deps.words);
    if (id == u"armWhenDriveConnects")
        return {QVariantMap{{u"kind"_s, u"drives"_s}},
                note(u"Only selected drives can arm Orlune. Requires charger power."_s)};
    if (id == u"armOnWiFi")
        return {QVariantMap{{u"kind"_s, u"wifi"_s}, {u"ssid"_s, d.string(u"armOnWiFi.ssid"_s).value_or(QString())}}};
    if (id == u"armWhileAppRuns")
        return {QVariantMap{{u"kind"_s, u"app"_s},
                            {u"bundleID"_s, d.string(u"armWhileAppRuns.bundleID"_s).value_or(QString())}}};
    if (id == u"lidShortcuts")
        return {QVariantMap{{u"kind"_s, u"shortcuts"_s},
                            {u"close"_s, d.string(u"lidShortcuts.close"_s).value_or(QString())},
                            {u"open"_s, d.string(u"lidShortcuts.open"_s).value_or(QString())}}};
    if (id == u"agentNotifications")
        return {toggle(u"When an agent needs you"_s, u"agentNotifications.waiting"_s,
                       d.boolean(u"agentNotifications.waiting"_s).value_or(true)),
                toggle(u"When an agent finishes"_s, u"agentNotifications.finished"_s,
                       d.boolean(u"agentNotifications.finished"_s).value_or(true))};
    if (id == u"cleaningLock")
        return {QVariantMap{{u"kind"_s, u"cleaningLock"_s}, {u"text"_s, noteFor(id, m_deps.words)}}};
    if (const QString text = noteFor(id, m_deps.words); !text.isEmpty())
        return {note(text)};
    return {};
}

void ComponentOptionsModel::choose(const QString &key, const QVariant &value)
{
    m_deps.defaults.set(key, QJsonValue::fromVariant(value));
}

void ComponentOptionsModel::follow(const QString &componentID)
{
    if (componentID.isEmpty())
        return;
    Followed &followed = m_followed[componentID];
    if (followed.views++ == 0)
        followed.selection = selection(componentID);
}

void ComponentOptionsModel::unfollow(const QString &componentID)
{
    const auto followed = m_followed.find(componentID);
    if (followed != m_followed.end() && --followed->views == 0)
        m_followed.erase(followed);
}

QVariant ComponentOptionsModel::selection(const QString &componentID) const
{
    const QVariantList shown = rows(componentID);
    return shown.isEmpty() ? QVariant() : shown.first().toMap().value(u"selection"_s);
}

void ComponentOptionsModel::storedValueChanged(const QString &key)
{
    for (const auto &[componentID, menuKey] : followedMenus) {
        if (key != QStringView(menuKey))
            continue;
        const auto followed = m_followed.find(QString::fromUtf16(componentID));
        if (followed == m_followed.end())
            return;
        const QVariant now = selection(followed.key());
        // The value as the menu shows it: removing a key that held its fallback changes nothing.
        if (now == followed->selection)
            return;
        followed->selection = now;
        changedWhileShown(key, now);
    }
}

void ComponentOptionsModel::changedWhileShown(const QString &key, const QVariant &value)
{
    if (key == u"lidCloseSoundName")
        m_deps.closeSound.prepare();
    // A new duration restarts a running Keep Awake from now; while it is off only the key changes.
    if (key == u"keepAwake.minutes" && m_deps.engine.isEnabled(u"keepAwake"_s)) {
        const int minutes = value.toInt();
        m_deps.engine.startKeepAwake(minutes == 0 ? std::nullopt : std::optional(minutes), KeepAwakeSource::settings);
    }
}

void ComponentOptionsModel::setText(const QString &key, const QString &text)
{
    m_deps.defaults.set(key, text);
}

void ComponentOptionsModel::setWeekday(int day, bool on)
{
    QList<int> days = scheduleDays();
    days.removeAll(day);
    if (on)
        days.append(day);
    std::ranges::sort(days);
    QJsonArray stored;
    for (int d : days)
        stored.append(d);
    m_deps.defaults.set(u"armOnSchedule.weekdays"_s, stored);
}

void ComponentOptionsModel::previewSound()
{
    m_deps.closeSound.play(true);
}

} // namespace orlune
