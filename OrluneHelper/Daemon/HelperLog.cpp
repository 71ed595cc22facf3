#include "OrluneHelper/Daemon/HelperLog.h"

#include "Shared/Foundation/Time.h"

#include <mutex>
#include <unistd.h>

namespace orlune::helper::HelperLog {

using namespace Qt::StringLiterals;

void write(const QString &message)
{
    static std::mutex mutex;
    const Date now = std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
    const QByteArray line = (u"["_s + Iso8601::format(now) + u"] orlune-helper["_s + QString::number(::getpid())
                             + u"]: "_s + message + u'\n')
                                .toUtf8();
    const std::scoped_lock lock(mutex);
    (void)!::write(STDERR_FILENO, line.constData(), size_t(line.size()));
}

} // namespace orlune::helper::HelperLog
