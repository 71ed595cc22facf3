#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"

#include "Orlune/Support/Diagnostics.h"
#include "Platform/Notifications.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

QCoro::Task<bool> OrluneNotifications::isAuthorized()
{
    const platform::Notifications::Authorization status = co_await m_center.authorization();
    co_return status == platform::Notifications::Authorization::authorized
        || status == platform::Notifications::Authorization::provisional;
}

QCoro::Task<> OrluneNotifications::post(QString title, QString body, bool sound)
{
    if (!co_await isAuthorized()) {
        Diagnostics::log(u"notification not delivered: Orlune notification permission is not enabled"_s);
        co_return;
    }
    const Result<> added = co_await m_center.post(title, body, sound);
    if (!added)
        Diagnostics::log(u"notification delivery failed: "_s + added.error().message);
}

} // namespace orlune
