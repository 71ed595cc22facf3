#include "Orlune/Support/Notifier.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace orlune {

void Notifier::post(const QString &title, const QString &body, bool sound) const
{
    Diagnostics::log(u"notification: "_s + title + u" \u2014 "_s + body);
    if (!m_delivery)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [delivery = m_delivery, title, body, sound] { delivery(title, body, sound); },
        Qt::QueuedConnection);
}

} // namespace orlune
