#include "Orlune/Guide/GuideLaunchContext.h"

#include "Orlune/Guide/GuideCoordinator.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orlune {

GuideLaunchContext GuideLaunchContext::fromArguments(const QStringList &arguments)
{
    const bool background = arguments.contains(u"--background"_s) || arguments.contains(u"--login"_s);
    return {.foregroundOpen = !background, .loginOrBackground = background};
}

bool GuideLaunchContext::hasExistingInstallation(const QStringList &defaultsKeys, bool diagnosticsExisted)
{
    if (diagnosticsExisted)
        return true;
    // Keys a desktop or a framework may write for any application say nothing of Orlune having run.
    return std::ranges::any_of(defaultsKeys, [](const QString &key) {
        return key != GuideCoordinator::progressKey && !key.startsWith(u"NS"_s) && !key.startsWith(u"Apple"_s);
    });
}

} // namespace orlune
