#include "Orlune/Guide/OnboardingLaunchPolicy.h"

#include "Orlune/Guide/OnboardingProgress.h"

namespace orlune {

bool OnboardingLaunchPolicy::shouldAutoPresent(bool isNewUser, bool isLoginLaunch, bool receivedCommand,
                                               bool hasPresented, const OnboardingProgress &progress)
{
    return isNewUser && !isLoginLaunch && !receivedCommand && !hasPresented
        && progress.disposition() == OnboardingDisposition::unseen
        && progress.version() == OnboardingProgress::currentVersion;
}

} // namespace orlune
