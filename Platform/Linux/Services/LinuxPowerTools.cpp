#include "Platform/Linux/Services/LinuxPowerTools.h"

#include "Shared/Foundation/Files.h"

#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace orlune::platform {

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView lowPowerProfile{"low-power"};

CommandResult printed(const QString &text)
{
    return {0, text, {}, false, std::nullopt};
}

CommandResult refused(const QString &why)
{
    return {1, {}, u"pmset: "_s + why + u'\n', false, std::nullopt};
}

CommandResult unavailable(const QString &why)
{
    return {-1, {}, {}, false, why};
}

std::optional<QString> readLine(const QString &path)
{
    const auto bytes = Files::read(path, 4096);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes).trimmed();
}

/// sysfs takes one write of the whole value.
bool writeValue(const QString &path, const QString &value)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(value.toUtf8()) == value.toUtf8().size() && file.flush();
}

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool LinuxPowerTools::exists(const QString &path)
{
    return path == u"/usr/bin/pmset" || QFileInfo(path).isExecutable();
}

std::optional<CommandResult> LinuxPowerTools::answer(const QString &path, const QStringList &arguments, Seconds)
{
    if (path != u"/usr/bin/pmset")
        return std::nullopt;
    if (arguments == QStringList{u"-b"_s, u"-g"_s, u"lowpowermode"_s})
        return lowPowerMode(false);
    if (arguments == QStringList{u"-b"_s, u"-g"_s, u"custom"_s})
        return lowPowerMode(true);
    if (arguments.size() == 3 && arguments[0] == u"-b" && arguments[1] == u"lowpowermode")
        return setLowPowerMode(arguments[2]);
    if (arguments == QStringList{u"-g"_s, u"sched"_s})
        return schedule();
    if (arguments.size() == 3 && arguments[0] == u"schedule" && arguments[1] == u"wake")
        return setWake(arguments[2], false);
    if (arguments.size() == 4 && arguments.first(3) == QStringList{u"schedule"_s, u"cancel"_s, u"wake"_s})
        return setWake(arguments[3], true);
    return unavailable(u"pmset "_s + arguments.join(u' ') + u" has no counterpart on Linux"_s);
}

CommandResult LinuxPowerTools::lowPowerMode(bool listing)
{
    const auto profile = readLine(m_paths.profile);
    if (!profile)
        return unavailable(u"this machine has no platform profile ("_s + m_paths.profile + u')');
    const QString line = u" lowpowermode         %1\n"_s.arg(*profile == lowPowerProfile ? 1 : 0);
    return printed(listing ? u"Battery Power:\n"_s + line : line);
}

CommandResult LinuxPowerTools::setLowPowerMode(const QString &value)
{
    const auto profile = readLine(m_paths.profile);
    if (!profile)
        return unavailable(u"this machine has no platform profile ("_s + m_paths.profile + u')');
    const QStringList choices = readLine(m_paths.choices).value_or(QString()).split(u' ', Qt::SkipEmptyParts);

    if (value == u"1") {
        if (*profile == lowPowerProfile)
            return printed({});
        if (!choices.contains(lowPowerProfile))
            return refused(u"this machine's platform profile has no low-power choice"_s);
        // The profile chosen before is what turning low power mode off puts back, whatever it was.
        if (!Files::createDirectory(QFileInfo(m_savedProfilePath).path(), 0755)
            || !Files::writeAtomically(m_savedProfilePath, profile->toUtf8(), Files::privateFile))
            return refused(u"the current platform profile could not be remembered"_s);
        return writeValue(m_paths.profile, lowPowerProfile) ? printed({}) : refused(lastError());
    }
    if (value == u"0") {
        if (*profile != lowPowerProfile)
            return printed({});
        const QString saved = readLine(m_savedProfilePath).value_or(QString());
        const QString earlier = choices.contains(saved) && saved != lowPowerProfile ? saved
            : choices.contains(u"balanced"_s)                                       ? u"balanced"_s
                                                                                    : QString();
        if (earlier.isEmpty())
            return refused(u"no profile to return to from low-power is known"_s);
        if (!writeValue(m_paths.profile, earlier))
            return refused(lastError());
        (void)Files::remove(m_savedProfilePath);
        return printed({});
    }
    return refused(u"this machine has no low power mode "_s + value);
}

CommandResult LinuxPowerTools::schedule()
{
    const auto alarm = readLine(m_paths.wakeAlarm);
    if (!alarm)
        return unavailable(u"this machine has no kernel wake alarm ("_s + m_paths.wakeAlarm + u')');
    bool isNumber = false;
    const qint64 at = alarm->toLongLong(&isNumber);
    if (!isNumber || at <= 0)
        return printed(u"No scheduled events.\n"_s);
    const QString time = QDateTime::fromSecsSinceEpoch(at, Qt::LocalTime).toString(u"MM/dd/yyyy HH:mm:ss"_s);
    return printed(u"Scheduled power events:\n [0]  wake at "_s + time + u'\n');
}

CommandResult LinuxPowerTools::setWake(const QString &time, bool cancel)
{
    // pmset takes the year in two digits, and Qt reads those as the 1900s.
    const QDateTime parsed = QDateTime::fromString(time, u"MM/dd/yy HH:mm:ss"_s);
    if (!parsed.isValid())
        return refused(u"invalid date "_s + time);
    const qint64 at = parsed.addYears(100).toSecsSinceEpoch();
    if (cancel) {
        if (readLine(m_paths.wakeAlarm) != QString::number(at))
            return refused(u"no wake is scheduled at "_s + time);
        return writeValue(m_paths.wakeAlarm, u"0"_s) ? printed({}) : refused(lastError());
    }
    // The kernel keeps one alarm, and takes a new one only once the old is cleared.
    if (!writeValue(m_paths.wakeAlarm, u"0"_s) || !writeValue(m_paths.wakeAlarm, QString::number(at)))
        return refused(lastError());
    return printed({});
}

} // namespace orlune::platform
