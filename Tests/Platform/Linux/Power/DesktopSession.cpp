#include "Tests/Platform/Linux/Power/DesktopSession.h"

#include "Shared/Foundation/Bundle.h"
#include "Tests/Platform/Linux/PrivateBus.h"
#include "Tests/Support/Testing.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>

namespace orlune::test {

namespace {

/// Any user may connect and do anything: Debian's own policies refuse the mock library's control interface.
QByteArray openBusPolicy(const QString &type, const QString &socket)
{
    return (u"<busconfig><type>"_s + type + u"</type><listen>unix:path="_s + socket
            + u"</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
              u"<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/></policy></busconfig>"_s)
        .toUtf8();
}

constexpr auto loginManagerStandIn = R"(
from dbusmock.templates.logind import *
import dbusmock.templates.logind as base


def load(mock, parameters):
    base.load(mock, parameters)
    mock.inhibitors = []
    mock.AddProperties(MAIN_IFACE, dbus.Dictionary({'BlockInhibited': '', 'DelayInhibited': ''}, signature='sv'))
    mock.AddSession('c1', 'seat0', dbus.UInt32(65534), 'nobody', True)
    mock.AddMethod(MAIN_IFACE, 'GetSessionByPID', 'u', 'o', 'ret = "/org/freedesktop/login1/session/c1"')
    mock.AddMethod(MAIN_IFACE, 'GetSession', 's', 'o', 'ret = "/org/freedesktop/login1/session/c1"')


def publish(mock):
    for mode, name in (('block', 'BlockInhibited'), ('delay', 'DelayInhibited')):
        held = sorted({what for lock in mock.inhibitors if lock[3] == mode for what in lock[0].split(':')})
        mock.UpdateProperties(MAIN_IFACE, {name: ':'.join(held)})


@dbus.service.method(MAIN_IFACE, in_signature='ssss', out_signature='h', sender_keyword='sender',
                     connection_keyword='connection')
def Inhibit(self, what, who, why, mode, sender=None, connection=None):
    daemon = dbus.Interface(connection.get_object('org.freedesktop.DBus', '/org/freedesktop/DBus'),
                            'org.freedesktop.DBus')
    lock = (what, who, why, mode, dbus.UInt32(daemon.GetConnectionUnixUser(sender)),
            dbus.UInt32(daemon.GetConnectionUnixProcessID(sender)))
    self.inhibitors.append(lock)
    publish(self)
    kept, handed = os.pipe()

    def dropped(fd, _):
        os.close(fd)
        self.inhibitors.remove(lock)
        publish(self)
        return False

    GLib.unix_fd_add_full(GLib.PRIORITY_HIGH, kept, GLib.IO_HUP, dropped)
    GLib.idle_add(os.close, handed)
    return handed


@dbus.service.method(MAIN_IFACE, in_signature='', out_signature='a(ssssuu)')
def ListInhibitors(self):
    return dbus.Array(self.inhibitors, signature='(ssssuu)')
)";

} // namespace

QString writeLoginManagerStandIn(const QString &folder)
{
    const QString path = folder + u"/login_manager.py"_s;
    writeFile(path, loginManagerStandIn);
    return path;
}

DesktopSession::DesktopSession(const QString &folder, const QString &display, const QString &loginManager)
    : m_folder(folder)
    , m_display(display)
{
    QDir().mkpath(home() + u"/.config"_s);
    // No built-in component holds the session of its own accord, whichever home Orlune runs in.
    for (const QString &orluneHome : {m_folder + u"/orlune"_s, home()})
        writeFile(orluneHome + u"/Library/Preferences/orlune.app.json"_s, R"({"enabledComponentIDs": []})");
    Program(u"chown"_s, {u"-R"_s, QString::number(user), home()}).finish();
    QFile(m_folder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                   | QFile::WriteOther | QFile::ExeOther);
    startBus(u"system"_s);
    startBus(u"session"_s);
    startMock(loginManager, {});
    startMock(u"upower"_s, {u"-p"_s, u"{\"OnBattery\": true, \"LidIsClosed\": false}"_s});
}

DesktopSession::~DesktopSession()
{
    for (const QString &type : {u"system"_s, u"session"_s})
        QDBusConnection::disconnectFromBus(m_folder + type);
}

QMap<QString, QString> DesktopSession::orluneEnvironment() const
{
    return {{u"HOME"_s, m_folder + u"/orlune"_s},
            {u"DBUS_SYSTEM_BUS_ADDRESS"_s, address(u"system"_s)},
            {u"DBUS_SESSION_BUS_ADDRESS"_s, address(u"session"_s)}};
}

Program &DesktopSession::runOrluneAsTheUser(const QStringList &arguments, const QMap<QString, QString> &environment)
{
    QMap<QString, QString> variables{{u"DISPLAY"_s, QString()}};
    variables.insert(environment);
    return asDesktopUser(Bundle::current().application(), arguments, variables);
}

QStringList DesktopSession::orluneLog() const
{
    const QString log = u"/Library/Application Support/Orlune/diagnostics.log"_s;
    QFile file(m_folder + u"/orlune"_s + log);
    if (!file.exists())
        file.setFileName(home() + log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.section(u"] "_s, 1);
    return lines;
}

void DesktopSession::writeUserFile(const QString &relativePath, const QByteArray &contents)
{
    const QString path = home() + u'/' + relativePath;
    writeFile(path, contents);
    Program(u"chown"_s, {u"-R"_s, QString::number(user), home()}).finish();
}

QString DesktopSession::userFolder(const QString &name)
{
    const QString path = m_folder + u'/' + name;
    QDir().mkpath(path);
    Program(u"chown"_s, {QString::number(user), path}).finish();
    return path;
}

void DesktopSession::startBus(const QString &type)
{
    const QString socket = m_folder + u'/' + type + u"_bus"_s;
    const QString config = m_folder + u'/' + type + u".conf"_s;
    writeFile(config, openBusPolicy(type, socket));
    const QStringList arguments{u"--config-file="_s + config, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s};
    // The session's own bus is the user's, which the desktop may then tell of its environment.
    Program &daemon = type == u"session" ? asDesktopUser(u"dbus-daemon"_s, arguments)
                                         : m_programs.emplace_back(u"dbus-daemon"_s, arguments);
    waitForBusAddress(daemon);
    (type == u"system" ? m_system : m_session) = QDBusConnection::connectToBus(address(type), m_folder + type);
}

void DesktopSession::startMock(const QString &name, const QStringList &options)
{
    m_programs.emplace_back(u"/usr/bin/python3"_s,
                            QStringList{u"-m"_s, u"dbusmock"_s, u"--system"_s, u"-t"_s, name} + options,
                            orluneEnvironment());
}

Program &DesktopSession::asDesktopUser(const QString &program, const QStringList &arguments,
                                       const QMap<QString, QString> &environment)
{
    QMap<QString, QString> variables{{u"HOME"_s, home()},
                                     {u"XDG_CONFIG_HOME"_s, home() + u"/.config"_s},
                                     {u"XDG_RUNTIME_DIR"_s, home()},
                                     {u"DISPLAY"_s, m_display},
                                     {u"DBUS_SYSTEM_BUS_ADDRESS"_s, address(u"system"_s)},
                                     {u"DBUS_SESSION_BUS_ADDRESS"_s, address(u"session"_s)}};
    variables.insert(environment);
    return m_programs.emplace_back(u"setpriv"_s,
                                   QStringList{u"--reuid="_s + QString::number(user),
                                               u"--regid="_s + QString::number(user), u"--clear-groups"_s, program}
                                       + arguments,
                                   variables);
}

bool DesktopSession::owns(const QDBusConnection &bus, const QString &name)
{
    return bus
        .call(QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                             u"org.freedesktop.DBus"_s, u"NameHasOwner"_s)
              << name)
        .arguments()
        .value(0)
        .toBool();
}

int DesktopSession::suspends()
{
    return loginManagerCalls(u"Suspend"_s);
}

int DesktopSession::loginManagerCalls(const QString &method, const QString &path)
{
    return mockedCalls(m_system, u"org.freedesktop.login1"_s, path, method);
}

QList<uint> DesktopSession::lockHolders(const QString &what)
{
    const QDBusMessage reply =
        m_system.call(QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                                     u"org.freedesktop.login1.Manager"_s, u"ListInhibitors"_s));
    const auto locks = reply.arguments().value(0).value<QDBusArgument>();
    QList<uint> holders;
    locks.beginArray();
    while (!locks.atEnd()) {
        QString held;
        QString who;
        QString why;
        QString mode;
        uint user = 0;
        uint pid = 0;
        locks.beginStructure();
        locks >> held >> who >> why >> mode >> user >> pid;
        locks.endStructure();
        if (held.split(u':').contains(what))
            holders.append(pid);
    }
    locks.endArray();
    return holders;
}

int DesktopSession::mockedCalls(QDBusConnection &bus, const QString &service, const QString &path,
                                const QString &method)
{
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(service, path, u"org.freedesktop.DBus.Mock"_s, u"GetMethodCalls"_s) << method);
    const auto calls = reply.arguments().value(0).value<QDBusArgument>();
    int count = 0;
    calls.beginArray();
    while (!calls.atEnd()) {
        calls.beginStructure();
        qulonglong time = 0;
        QVariantList arguments;
        calls >> time >> arguments;
        calls.endStructure();
        ++count;
    }
    calls.endArray();
    return count;
}

void DesktopSession::closeLid(bool closed)
{
    m_system.call(QDBusMessage::createMethodCall(u"org.freedesktop.UPower"_s, u"/org/freedesktop/UPower"_s,
                                                 u"org.freedesktop.DBus.Mock"_s, u"UpdateProperties"_s)
                  << u"org.freedesktop.UPower"_s << QVariantMap{{u"LidIsClosed"_s, closed}});
}

QString DesktopSession::errors()
{
    QString all;
    for (Program &program : m_programs)
        all += program.errors().right(600);
    return all;
}

} // namespace orlune::test
