#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"

#include "Orlune/Support/Diagnostics.h"
#include "Platform/Session/Notifications.h"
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

void OrluneNotifications::notify(QString title, QString body, bool sound)
{
    m_queue.push_back({std::move(title), std::move(body), sound});
    if (std::exchange(m_posting, true))
        return;
    m_tasks.start([this] { return postQueued(); });
}

QCoro::Task<> OrluneNotifications::postQueued()
{
    while (!m_queue.empty()) {
        Notice notice = std::move(m_queue.front());
        m_queue.pop_front();
        // Built outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
        QCoro::Task<> posting = post(std::move(notice.title), std::move(notice.body), notice.sound);
        co_await std::move(posting);
    }
    m_posting = false;
}

} // namespace orlune
