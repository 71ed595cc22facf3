#include "Tests/Platform/Linux/PrivateBus.h"

#include "Tests/Support/Testing.h"

#include <QDBusConnectionInterface>

namespace orlune::test {

QString waitForBusAddress(Program &daemon)
{
    EXPECT_TRUE(eventually([&] { return daemon.output().contains(u'\n'); }, 20s)) << daemon.errors();
    return daemon.output().section(u'\n', 0, 0);
}

PrivateBus::PrivateBus()
{
    m_daemon =
        std::make_unique<Program>(u"dbus-daemon"_s, QStringList{u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    m_address = waitForBusAddress(*m_daemon);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    m_connection = QDBusConnection::connectToBus(m_address, u"orlune-test"_s);
    EXPECT_TRUE(m_connection.isConnected()) << m_address;
}

PrivateBus::~PrivateBus()
{
    m_services.clear();
    QDBusConnection::disconnectFromBus(u"orlune-test"_s);
}

void PrivateBus::startTemplate(const QString &name, const QString &service)
{
    m_services.emplace_back(u"/usr/bin/python3"_s, QStringList{u"-m"_s, u"dbusmock"_s, u"--system"_s, u"-t"_s, name});
    waitFor(service);
}

void PrivateBus::startService(const QString &service, const QString &path, const QString &interface, bool objectManager)
{
    QStringList arguments{u"-m"_s, u"dbusmock"_s, u"--system"_s};
    if (objectManager)
        arguments << u"-m"_s;
    m_services.emplace_back(u"/usr/bin/python3"_s, arguments << service << path << interface);
    waitFor(service);
}

void PrivateBus::waitFor(const QString &service)
{
    EXPECT_TRUE(eventually([&] { return m_connection.interface()->isServiceRegistered(service).value(); }, 30s))
        << service << ": " << m_services.back().errors();
}

QDBusMessage PrivateBus::mock(const QString &service, const QString &path, const QString &method,
                              const QVariantList &arguments)
{
    return call(service, path, u"org.freedesktop.DBus.Mock"_s, method, arguments);
}

QDBusMessage PrivateBus::call(const QString &service, const QString &path, const QString &interface,
                              const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusMessage reply = m_connection.call(message);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method << ": " << reply.errorMessage();
    return reply;
}

QString PrivateBus::python(const QString &script)
{
    Program program(
        u"/usr/bin/python3"_s,
        {u"-c"_s,
         u"import dbus, os\nbus = dbus.bus.BusConnection(os.environ['DBUS_SYSTEM_BUS_ADDRESS'])\n"_s + script});
    EXPECT_EQ(program.finish(), 0) << program.errors();
    return program.output();
}

} // namespace orlune::test
