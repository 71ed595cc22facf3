#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

QCoro::Task<bool> OrluneNotifications::isAuthorized()
{
    const NotificationCenter::Authorization status = co_await m_center.authorization();
    co_return status == NotificationCenter::Authorization::authorized
        || status == NotificationCenter::Authorization::provisional;
}

QCoro::Task<> OrluneNotifications::post(QString title, QString body, bool sound)
{
    if (!co_await isAuthorized()) {
        Diagnostics::log(u"notification not delivered: Orlune notification permission is not enabled"_s);
        co_return;
    }
    const Result<> added = co_await m_center.add(Text::newUuid(), title, body, sound);
    if (!added)
        Diagnostics::log(u"notification delivery failed: "_s + added.error().message);
}

} // namespace orlune
