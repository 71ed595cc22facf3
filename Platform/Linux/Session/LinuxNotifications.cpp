#include "Platform/Linux/Session/LinuxNotifications.h"

#include "Shared/Foundation/Text.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <qcoro/qcorodbuspendingcall.h>

namespace orlune::platform {

namespace {

const QString service = u"org.freedesktop.Notifications"_s;

QCoro::Task<QDBusMessage> ask(QDBusMessage message)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return QDBusMessage::createError(QDBusError::Disconnected, u"There is no session bus."_s);
    QDBusPendingCall call = bus.asyncCall(message, 5000);
    co_await call;
    co_return call.reply();
}

} // namespace

QCoro::Task<Notifications::Authorization> LinuxNotifications::authorization()
{
    const QDBusMessage reply =
        co_await ask(QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                    u"org.freedesktop.DBus"_s, u"NameHasOwner"_s)
                     << service);
    const bool present = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().toBool();
    co_return present ? Authorization::authorized : Authorization::denied;
}

QCoro::Task<Result<bool>> LinuxNotifications::requestAuthorization()
{
    co_return co_await authorization() == Authorization::authorized;
}

QCoro::Task<Result<>> LinuxNotifications::post(QString title, QString body, bool sound)
{
    QVariantMap hints;
    hints.insert(u"suppress-sound"_s, !sound);
    if (sound)
        hints.insert(u"sound-name"_s, u"message-new-instant"_s);
    // Replacing nothing (id 0), so that every notification stays on its own.
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, u"/org/freedesktop/Notifications"_s, service, u"Notify"_s);
    message << u"Orlune"_s << 0U << QString() << title << body << QStringList() << hints << -1;
    const QDBusMessage reply = co_await ask(message);
    if (reply.type() == QDBusMessage::ReplyMessage)
        co_return Result<>();
    co_return Failure{reply.errorMessage()};
}

} // namespace orlune::platform
