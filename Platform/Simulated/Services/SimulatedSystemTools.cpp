#include "Platform/Simulated/Services/SimulatedSystemTools.h"

#include <QDateTime>

#include <csignal>
#include <thread>
#include <unistd.h>

namespace orlune::platform {

using namespace Qt::StringLiterals;

namespace {

const QStringList wakeSourceNames{u"powernap"_s, u"proximitywake"_s, u"womp"_s};
constexpr QLatin1StringView inputFormat{"MM/dd/yy HH:mm:ss"};
constexpr QLatin1StringView listingFormat{"MM/dd/yyyy HH:mm:ss"};

CommandResult printed(const QString &text)
{
    return {0, text, {}, false, std::nullopt};
}

CommandResult refused(const QString &tool, const QString &why)
{
    return {1, {}, tool + u": "_s + why + u'\n', false, std::nullopt};
}

QJsonObject wakeSources(const SimulatedMac &mac)
{
    const QJsonValue value = mac.value(u"batteryWakeSources");
    return value.isObject() ? value.toObject()
                            : QJsonObject{{u"powernap"_s, 1}, {u"proximitywake"_s, 1}, {u"womp"_s, 1}};
}

QString line(const QString &name, const QJsonValue &value)
{
    return u" %1 %2\n"_s.arg(name, -20).arg(value.toInteger());
}

std::optional<qint64> settingValue(const QString &text, qint64 maximum)
{
    bool isNumber = false;
    const qint64 value = text.toLongLong(&isNumber);
    return isNumber && value >= 0 && value <= maximum ? std::optional(value) : std::nullopt;
}

/// pmset takes the year in two digits, and Qt reads those as the 1900s.
std::optional<qint64> scheduleTime(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, inputFormat);
    if (!time.isValid())
        return std::nullopt;
    return time.addYears(100).toSecsSinceEpoch();
}

} // namespace

void SimulatedCalls::made()
{
    const qint64 number = ++m_count;
    if (m_mac.value(u"helperCrashAfterCall").toInteger(0) == number)
        ::kill(::getpid(), SIGKILL);
}

bool SimulatedSystemTools::exists(const QString &path)
{
    const QString tool = path.section(u'/', -1);
    const bool known = path == u"/usr/bin/pmset" || path == u"/usr/bin/bioutil" || path == u"/usr/sbin/nvram";
    return known && m_calls.mac().fault(tool) != u"missing";
}

std::optional<CommandResult> SimulatedSystemTools::answer(const QString &path, const QStringList &arguments,
                                                          Seconds deadline)
{
    // Nothing of the real machine is run on the simulated Mac, so every path is answered here.
    if (!exists(path))
        return CommandResult{-1, {}, {}, false, path + u" is not available"_s};
    if (path == u"/usr/bin/pmset")
        return pmset(arguments, deadline);
    if (path == u"/usr/bin/bioutil")
        return bioutil(arguments, deadline);
    return nvram(arguments, deadline);
}

std::optional<CommandResult> SimulatedSystemTools::faulted(const QString &call, const QString &tool, Seconds deadline)
{
    SimulatedMac &mac = m_calls.mac();
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(deadline);
    while (mac.fault(call) == u"hang") {
        if (std::chrono::steady_clock::now() >= until)
            return CommandResult{-1, {}, {}, true, std::nullopt};
        std::this_thread::sleep_for(10ms);
    }
    const QString fault = mac.fault(call);
    if (fault == u"fail")
        return refused(tool, u"simulated failure"_s);
    if (fault == u"garbage")
        return printed(u"\u0001garbled \ufffd%% output ~~\n"_s);
    return std::nullopt;
}

CommandResult SimulatedSystemTools::changed(const QString &call, const QStringList &arguments,
                                            const std::function<bool(QJsonObject &)> &change)
{
    SimulatedMac &mac = m_calls.mac();
    if (mac.fault(call) == u"noEffect")
        return printed({});
    bool accepted = true;
    mac.update([&](QJsonObject &state) { accepted = change(state); });
    if (!accepted)
        return refused(call.section(u'.', 0, 0), u"invalid arguments"_s);
    mac.record(call, {{u"arguments"_s, QJsonArray::fromStringList(arguments)}});
    return printed({});
}

CommandResult SimulatedSystemTools::pmset(const QStringList &arguments, Seconds deadline)
{
    const auto finished = qScopeGuard([this] { m_calls.made(); });
    const bool isQuery = arguments.contains(u"-g"_s);
    const bool isSchedule = arguments.value(0) == u"schedule";
    const QString call = isQuery ? u"pmset.get"_s : isSchedule ? u"pmset.schedule"_s : u"pmset.set"_s;
    if (auto fault = faulted(call, u"pmset"_s, deadline))
        return *fault;
    std::optional<CommandResult> answer = isQuery ? pmsetQuery(arguments) : pmsetChange(call, arguments);
    return answer ? *answer : refused(u"pmset"_s, u"usage: pmset <options>"_s);
}

std::optional<CommandResult> SimulatedSystemTools::pmsetQuery(const QStringList &arguments)
{
    SimulatedMac &mac = m_calls.mac();
    const QJsonObject state = mac.state();

    if (arguments == QStringList{u"-b"_s, u"-g"_s, u"lowpowermode"_s})
        return printed(line(u"lowpowermode"_s, state.value(u"lowPowerMode").toInteger(0)));
    if (arguments == QStringList{u"-b"_s, u"-g"_s, u"custom"_s}) {
        QString listing = u"Battery Power:\n"_s + line(u"lowpowermode"_s, state.value(u"lowPowerMode").toInteger(0));
        const QJsonObject sources = wakeSources(mac);
        for (const QString &name : wakeSourceNames)
            if (sources.contains(name))
                listing += line(name, sources.value(name));
        return printed(listing + u"AC Power:\n"_s + line(u"womp"_s, 1) + line(u"powernap"_s, 1));
    }
    if (arguments == QStringList{u"-c"_s, u"-g"_s, u"autorestart"_s}) {
        const QJsonValue value = state.value(u"autoRestart");
        return printed(value.isNull() ? QString() : line(u"autorestart"_s, value.toInteger(0)));
    }
    if (arguments == QStringList{u"-g"_s, u"sched"_s}) {
        const QJsonArray events = state.value(u"wakeSchedule").toArray();
        if (events.isEmpty())
            return printed(u"No scheduled events.\n"_s);
        QString listing = u"Scheduled power events:\n"_s;
        for (qsizetype index = 0; index < events.size(); ++index) {
            const QJsonObject event = events[index].toObject();
            const auto at = QDateTime::fromSecsSinceEpoch(qint64(event.value(u"at").toDouble()), Qt::LocalTime);
            listing += u" [%1]  wake at %2 by '%3'\n"_s.arg(index).arg(at.toString(listingFormat),
                                                                       event.value(u"by").toString());
        }
        return printed(listing);
    }
    return std::nullopt;
}

std::optional<CommandResult> SimulatedSystemTools::pmsetChange(const QString &call, const QStringList &arguments)
{
    SimulatedMac &mac = m_calls.mac();
    if (arguments.size() == 3 && arguments[0] == u"-b" && arguments[1] == u"lowpowermode")
        return changed(call, arguments, [&](QJsonObject &now) {
            const auto value = settingValue(arguments[2], 2);
            if (value)
                now.insert(u"lowPowerMode", *value);
            return value.has_value();
        });
    if (arguments.size() == 3 && arguments[0] == u"-c" && arguments[1] == u"autorestart")
        return changed(call, arguments, [&](QJsonObject &now) {
            const auto value = settingValue(arguments[2], 1);
            if (value)
                now.insert(u"autoRestart", *value);
            return value.has_value();
        });
    if (arguments.size() == 3 && arguments[0] == u"-b" && wakeSourceNames.contains(arguments[1]))
        return changed(call, arguments, [&](QJsonObject &now) {
            const auto value = settingValue(arguments[2], 2);
            QJsonObject sources = wakeSources(mac);
            if (!value || !sources.contains(arguments[1]))
                return false;
            sources.insert(arguments[1], *value);
            now.insert(u"batteryWakeSources", sources);
            return true;
        });
    if (arguments.size() == 3 && arguments[0] == u"schedule" && arguments[1] == u"wake")
        return changed(call, arguments, [&](QJsonObject &now) {
            const auto at = scheduleTime(arguments[2]);
            QJsonArray events = now.value(u"wakeSchedule").toArray();
            if (at)
                events.append(QJsonObject{{u"at"_s, double(*at)}, {u"by"_s, u"root"_s}});
            now.insert(u"wakeSchedule", events);
            return at.has_value();
        });
    if (arguments.size() == 4 && arguments[0] == u"schedule" && arguments[1] == u"cancel" && arguments[2] == u"wake")
        return changed(call, arguments, [&](QJsonObject &now) {
            const auto at = scheduleTime(arguments[3]);
            QJsonArray events = now.value(u"wakeSchedule").toArray();
            for (qsizetype index = 0; at && index < events.size(); ++index) {
                if (qint64(events[index].toObject().value(u"at").toDouble()) == *at) {
                    events.removeAt(index);
                    now.insert(u"wakeSchedule", events);
                    return true;
                }
            }
            return false;
        });
    return std::nullopt;
}

CommandResult SimulatedSystemTools::bioutil(const QStringList &arguments, Seconds deadline)
{
    const auto finished = qScopeGuard([this] { m_calls.made(); });
    const bool isRead = arguments == QStringList{u"-r"_s, u"-s"_s};
    const QString call = isRead ? u"bioutil.read"_s : u"bioutil.write"_s;
    if (auto fault = faulted(call, u"bioutil"_s, deadline))
        return *fault;
    if (isRead) {
        const bool enabled = m_calls.mac().value(u"touchIDUnlock").toBool(true);
        return printed(u"System Biometrics configuration:\n\tBiometrics for unlock: %1\n\tBiometrics for ApplePay: "
                       u"1\n"_s.arg(enabled ? 1 : 0));
    }
    if (arguments.size() == 4 && arguments.first(3) == QStringList{u"-w"_s, u"-s"_s, u"-u"_s})
        return changed(call, arguments, [&](QJsonObject &now) {
            const auto value = settingValue(arguments[3], 1);
            if (value)
                now.insert(u"touchIDUnlock", *value == 1);
            return value.has_value();
        });
    return refused(u"bioutil"_s, u"usage: bioutil -r|-w [-s] ..."_s);
}

CommandResult SimulatedSystemTools::nvram(const QStringList &arguments, Seconds deadline)
{
    const auto finished = qScopeGuard([this] { m_calls.made(); });
    const bool isRead = arguments == QStringList{u"-p"_s};
    const QString call = isRead ? u"nvram.read"_s : u"nvram.write"_s;
    if (auto fault = faulted(call, u"nvram"_s, deadline))
        return *fault;
    if (isRead) {
        QString listing = u"SystemAudioVolume\t%60\nprev-lang:kbd\ten-US:0\n"_s;
        if (const QJsonValue value = m_calls.mac().value(u"bootPreference"); value.isString())
            listing += u"BootPreference\t"_s + value.toString() + u'\n';
        return printed(listing);
    }
    if (arguments == QStringList{u"-d"_s, u"BootPreference"_s})
        return changed(call, arguments, [](QJsonObject &now) {
            now.remove(u"bootPreference");
            return true;
        });
    if (arguments.size() == 1 && arguments[0].startsWith(u"BootPreference="))
        return changed(call, arguments, [&](QJsonObject &now) {
            now.insert(u"bootPreference", arguments[0].section(u'=', 1));
            return true;
        });
    return refused(u"nvram"_s, u"usage: nvram [-p] [-d name] [name=value]"_s);
}

} // namespace orlune::platform
