#pragma once

#include "Orlune/Components/Engine/Policies/ClosedBatteryBudget.h"

namespace orlune {

struct ComponentContext;
struct EngineEnvironment;

/// "Battery Budget": a closed session on battery may use only so much of it.
class BatteryBudget {
public:
    explicit BatteryBudget(const ComponentContext &context) : m_context(context) { }

    void tick(const EngineEnvironment &environment);
    void reset() { m_budget.reset(); }

private:
    const ComponentContext &m_context;
    ClosedBatteryBudget m_budget;
};

} // namespace orlune
