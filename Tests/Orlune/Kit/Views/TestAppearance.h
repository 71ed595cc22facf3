#pragma once

#include "Orlune/Kit/Theme/AppAppearance.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Simulated/Session/SimulatedDesktopAppearance.h"
#include "Platform/Simulated/SimulatedMac.h"

#include <QDir>

namespace orlune::test {

/// The appearance that views are drawn in, on a simulated desktop, one for the test program: QML's singletons
/// point at it for the whole run.
struct TestAppearance {
    static TestAppearance &shared()
    {
        static TestAppearance appearance;
        return appearance;
    }

    platform::SimulatedMac mac{QDir::homePath() + QStringLiteral("/mac")};
    platform::SimulatedDesktopAppearance desktop{mac};
    UserDefaults defaults{QDir::homePath() + QStringLiteral("/prefs.json")};
    AppAppearance appearance{defaults, desktop, std::nullopt};
};

} // namespace orlune::test
