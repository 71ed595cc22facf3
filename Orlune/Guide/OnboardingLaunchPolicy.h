#pragma once

namespace orlune {

class OnboardingProgress;

/// Whether the tour may open by itself: only for a new user, looking at Orlune, who has not seen it.
namespace OnboardingLaunchPolicy {

bool shouldAutoPresent(bool isNewUser, bool isLoginLaunch, bool receivedCommand, bool hasPresented,
                       const OnboardingProgress &progress);

} // namespace OnboardingLaunchPolicy

} // namespace orlune
