#include "Platform/Linux/LinuxProcesses.h"

#include "Platform/Linux/LinuxDBus.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"

#include <QDBusArgument>
#include <QDir>

namespace orlune::platform {

namespace {

constexpr qint64 smallFile = 64 * 1024;
constexpr qint64 counterFile = 1024 * 1024;
const QString logind = u"org.freedesktop.login1"_s;

QString procFile(int pid, const QString &name)
{
    return u"/proc/"_s + QString::number(pid) + u'/' + name;
}

} // namespace

QList<ProcessTable::Entry> LinuxProcessTable::processes() const
{
    QList<Entry> found;
    for (const QString &name : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const int pid = name.toInt(&isNumber);
        if (!isNumber || pid <= 0)
            continue;
        if (QString command = LinuxProcessTable::command(pid); !command.isEmpty())
            found.append({pid, std::move(command)});
    }
    return found;
}

QString LinuxProcessTable::command(int pid)
{
    const QString executable = QFile::symLinkTarget(procFile(pid, u"exe"_s));
    if (!executable.isEmpty())
        return executable.endsWith(u" (deleted)") ? executable.chopped(10) : executable;
    const auto name = Files::read(procFile(pid, u"comm"_s), smallFile);
    return name ? QString::fromUtf8(name->trimmed()) : QString();
}

std::optional<int> LinuxProcessTable::parentOf(int pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const auto stat = Files::read(procFile(pid, u"stat"_s), smallFile);
    if (!stat)
        return std::nullopt;
    // The name in parentheses may hold blanks and parentheses of its own, so the fields start after the last one.
    const qsizetype nameEnd = stat->lastIndexOf(')');
    const QList<QByteArray> fields = stat->mid(nameEnd + 1).simplified().split(' ');
    bool isNumber = false;
    const int parent = fields.size() > 1 ? fields[1].toInt(&isNumber) : 0;
    return nameEnd >= 0 && isNumber ? std::optional(parent) : std::nullopt;
}

std::optional<quint64> LinuxNetworkCounters::totalBytes() const
{
    const auto table = Files::read(u"/proc/net/dev"_s, counterFile);
    if (!table)
        return std::nullopt;
    quint64 total = 0;
    for (const QByteArray &line : table->split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QList<QByteArray> fields = line.mid(colon + 1).simplified().split(' ');
        constexpr int received = 0;
        constexpr int sent = 8;
        if (fields.size() > sent)
            total += fields[received].toULongLong() + fields[sent].toULongLong();
    }
    return total;
}

std::optional<int> LinuxRemoteLogins::count() const
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    const auto sessions = LinuxDBus::call(bus, logind, u"/org/freedesktop/login1"_s,
                                          u"org.freedesktop.login1.Manager"_s, u"ListSessions"_s);
    if (!sessions || sessions->arguments().isEmpty())
        return std::nullopt;

    QList<QDBusObjectPath> paths;
    const QDBusArgument list = sessions->arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString id;
        uint uid = 0;
        QString user;
        QString seat;
        QDBusObjectPath path;
        list.beginStructure();
        list >> id >> uid >> user >> seat >> path;
        list.endStructure();
        paths.append(path);
    }
    list.endArray();

    int remote = 0;
    for (const QDBusObjectPath &path : paths) {
        const auto isRemote =
            LinuxDBus::property(bus, logind, path.path(), u"org.freedesktop.login1.Session"_s, u"Remote"_s);
        const auto state =
            LinuxDBus::property(bus, logind, path.path(), u"org.freedesktop.login1.Session"_s, u"State"_s);
        if (isRemote && isRemote->toBool() && (!state || state->toString() != u"closing"))
            ++remote;
    }
    return remote;
}

} // namespace orlune::platform
