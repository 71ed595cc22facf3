#pragma once

#include "Orlune/Components/Engine/HeldAssertion.h"
#include "Shared/Foundation/Time.h"

#include <optional>

namespace orlune {

struct ComponentContext;

/// "Agent Screen": while an armed Mac's agent works on the screen, the display stays usable, and 10 s after the
/// need has ended it may sleep again.
class AgentScreen {
public:
    explicit AgentScreen(const ComponentContext &context);

    void tick();
    void teardown();

private:
    const ComponentContext &m_context;
    HeldAssertion m_assertion;
    std::optional<Date> m_idleSince;
};

} // namespace orlune
