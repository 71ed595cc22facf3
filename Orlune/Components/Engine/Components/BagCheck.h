#pragma once

#include "Shared/Foundation/Clock.h"

namespace orlune {

struct ComponentContext;
struct EngineEnvironment;

/// "Bag Check": a Mac that stays awake with its lid closed while Orlune is off gets one warning a minute later.
class BagCheck {
public:
    explicit BagCheck(const ComponentContext &context) : m_context(context) { }

    void tick(const EngineEnvironment &environment);
    /// The next closed stretch may warn again.
    void lidOpened() { m_notified = false; }
    void teardown();
    void stop() { m_timer.reset(); }

private:
    void warnIfStillInTheBag();

    const ComponentContext &m_context;
    Timer m_timer;
    bool m_notified = false;
};

} // namespace orlune
