#pragma once

#include "Shared/Foundation/Time.h"

#include <optional>

namespace orlune {

struct ComponentContext;

/// "Sleep When Idle": a closed, armed Mac is disarmed once nothing has worked for a while, and arms once more on
/// the first new activity seen with the lid open.
class SleepWhenIdle {
public:
    explicit SleepWhenIdle(const ComponentContext &context) : m_context(context) { }

    /// `networkBusy` is this tick's traffic sample.
    void tick(bool networkBusy);
    void teardown();
    /// A new session starts the idle time afresh.
    void sessionChanged() { m_idleSince.reset(); }

private:
    bool nothingWorks(bool networkBusy) const;

    const ComponentContext &m_context;
    std::optional<Date> m_idleSince;
    bool m_mayRearm = false;
    bool m_hadActivity = false;
};

} // namespace orlune
