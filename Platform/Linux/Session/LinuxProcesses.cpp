#include "Platform/Linux/Session/LinuxProcesses.h"

#include "Platform/Linux/LinuxDBus.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"

#include <QDBusArgument>

namespace orlune::platform {

namespace {

constexpr qint64 counterFile = 1024 * 1024;
const QString logind = u"org.freedesktop.login1"_s;

} // namespace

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
