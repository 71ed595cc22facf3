#include "Platform/Linux/Power/LinuxSleepRequest.h"

#include "Shared/Foundation/Text.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <qcoro/qcorodbuspendingcall.h>

namespace orlune::platform {

QCoro::Task<SleepRequest::Answer> LinuxSleepRequest::sleepNow()
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        co_return Answer{Answer::Kind::unavailable};
    QDBusMessage message = QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                                          u"org.freedesktop.login1.Manager"_s, u"Suspend"_s);
    message << false;
    QDBusPendingCall call = bus.asyncCall(message, 5000);
    co_await call;
    const QDBusMessage reply = call.reply();
    if (reply.type() == QDBusMessage::ReplyMessage)
        co_return Answer{};
    if (reply.errorName() == u"org.freedesktop.DBus.Error.ServiceUnknown"
        || reply.errorName() == u"org.freedesktop.DBus.Error.NameHasNoOwner")
        co_return Answer{Answer::Kind::unavailable};
    co_return Answer{Answer::Kind::refused, reply.errorMessage()};
}

} // namespace orlune::platform
