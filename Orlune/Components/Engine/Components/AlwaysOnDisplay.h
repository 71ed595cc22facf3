#pragma once

#include "Orlune/Components/Engine/HeldAssertion.h"

namespace orlune {

struct ComponentContext;
struct EngineEnvironment;

/// "Always On While Plugged In" may keep the display on too, while it is plugged in.
class AlwaysOnDisplay {
public:
    explicit AlwaysOnDisplay(const ComponentContext &context);

    void tick(const EngineEnvironment &environment);
    void teardown() { m_assertion.release(); }

private:
    const ComponentContext &m_context;
    HeldAssertion m_assertion;
};

} // namespace orlune
