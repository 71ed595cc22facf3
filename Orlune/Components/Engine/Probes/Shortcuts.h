#pragma once

#include "Platform/Session/Shortcuts.h"

namespace orlune::probes {

/// Runs the user's Shortcuts for the lid.
class Shortcuts {
public:
    explicit Shortcuts(platform::Shortcuts &shortcuts) : m_shortcuts(shortcuts) { }

    /// Does nothing for an empty name; starts it without waiting, and logs how that went.
    void run(const QString &name);

private:
    platform::Shortcuts &m_shortcuts;
};

} // namespace orlune::probes
