#pragma once

#include "Orlune/Guide/OnboardingProgress.h"

#include <ostream>

namespace orlune {

/// What a failed expectation prints of a record.
inline void PrintTo(const OnboardingProgress &progress, std::ostream *stream)
{
    *stream << "step " << progress.step() << ", " << rawValue(progress.disposition()).toStdString() << ", version "
            << progress.version();
}

} // namespace orlune
