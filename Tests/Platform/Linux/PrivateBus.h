#pragma once

#include "Tests/Support/Program.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <list>

namespace orlune::test {

/// Waits until a bus daemon that was started with "--print-address=1" listens, which it says by printing its address
/// (its socket file is there a moment before). Gives that address; the test fails if it never comes.
QString waitForBusAddress(Program &daemon);

/// A bus of the test's own that stands in for both the system bus and the session bus, with stand-ins for the
/// services on it. Make it before anything asks for a bus: each process connects once.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();

    /// A stand-in from one of the mock library's templates, such as "networkmanager".
    void startTemplate(const QString &name, const QString &service);
    /// An empty stand-in with one main object, to be filled by `mock`.
    void startService(const QString &service, const QString &path, const QString &interface, bool objectManager);

    /// Calls the mock library's own interface on an object of a stand-in; the test fails if that goes wrong.
    QDBusMessage mock(const QString &service, const QString &path, const QString &method,
                      const QVariantList &arguments);
    QDBusMessage call(const QString &service, const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments = {});

    /// Runs Python with `bus` connected, and gives what it printed; the test fails if it fails.
    QString python(const QString &script);

    QDBusConnection connection() const { return m_connection; }

private:
    void waitFor(const QString &service);

    std::unique_ptr<Program> m_daemon;
    QString m_address;
    QDBusConnection m_connection{QString()};
    std::list<Program> m_services;
};

} // namespace orlune::test
