#include "Platform/Services/HelperHost.h"

namespace orlune::platform {

using namespace Qt::StringLiterals;

QString CommandResult::summary() const
{
    if (launchError)
        return *launchError;
    if (timedOut)
        return u"timed out after 5 seconds"_s;
    const QString out = stdout.trimmed();
    const QString err = stderr.trimmed();
    if (!out.isEmpty() && err.isEmpty())
        return out;
    if (!out.isEmpty())
        return out + u" ("_s + err + u')';
    if (!err.isEmpty())
        return err;
    return u"exit status "_s + QString::number(status);
}

} // namespace orlune::platform
