#include "Platform/Linux/Power/LogindInhibitor.h"

#include "Shared/Foundation/Text.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>

namespace orlune::platform::LogindInhibitor {

namespace {

// The login manager answers at once; a longer wait would only freeze the menu when it hangs.
constexpr int callTimeoutMilliseconds = 1500;

// What the power-management layer answers when its service is not there, or says no.
constexpr ReturnCode notAvailable{-536870201};
constexpr ReturnCode notPermitted{-536870174};

QDBusMessage managerCall(const QString &method)
{
    return QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                          u"org.freedesktop.login1.Manager"_s, method);
}

} // namespace

Result<FileDescriptor, ReturnCode> inhibit(const QDBusConnection &bus, const QString &what, const QString &why,
                                           const QString &mode)
{
    if (!bus.isConnected())
        return notAvailable;
    QDBusMessage call = managerCall(u"Inhibit"_s);
    call << what << u"Orlune"_s << why << mode;
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return reply.errorName() == u"org.freedesktop.DBus.Error.AccessDenied" ? notPermitted : notAvailable;
    const auto received = qdbus_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    if (!received.isValid())
        return notAvailable;
    // Our own copy, closing on exec; the message's copy closes when `received` goes.
    FileDescriptor descriptor(::fcntl(received.fileDescriptor(), F_DUPFD_CLOEXEC, 0));
    if (!descriptor)
        return notAvailable;
    return descriptor;
}

std::optional<QList<Listed>> list(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return std::nullopt;
    const QDBusMessage reply = bus.call(managerCall(u"ListInhibitors"_s), QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // a(ssssuu): what, who, why, mode, user, process
    const auto entries = reply.arguments().constFirst().value<QDBusArgument>();
    QList<Listed> locks;
    entries.beginArray();
    while (!entries.atEnd()) {
        Listed lock;
        quint32 user = 0;
        entries.beginStructure();
        entries >> lock.what >> lock.who >> lock.why >> lock.mode >> user >> lock.pid;
        entries.endStructure();
        locks.append(lock);
    }
    entries.endArray();
    return locks;
}

} // namespace orlune::platform::LogindInhibitor
