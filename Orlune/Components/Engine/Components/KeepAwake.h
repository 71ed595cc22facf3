#pragma once

#include "Orlune/Components/Engine/HeldAssertion.h"
#include "Shared/Foundation/Time.h"

#include <optional>

namespace orlune {

struct ComponentContext;

/// Who started the running Keep Awake.
enum class KeepAwakeSource { none, menu, settings, savedDefault };

struct KeepAwakeSnapshot {
    bool active = false;
    /// None when indefinite or not running.
    std::optional<int> durationMinutes;
    /// The duration is the one the user chose.
    bool durationKnown = false;
    KeepAwakeSource source = KeepAwakeSource::none;
    std::optional<Date> deadline;
    /// 0 is indefinitely; none until the menu has been used.
    std::optional<int> lastMenuMinutes;

    bool operator==(const KeepAwakeSnapshot &) const = default;
};

/// "Keep Awake": the Mac and, by default, its display stay awake with the lid open, for a while or without limit.
/// It never arms a session; it holds assertions of its own, and a closed lid ends it.
class KeepAwake {
public:
    explicit KeepAwake(const ComponentContext &context);

    /// None is indefinitely.
    void start(std::optional<int> minutes, KeepAwakeSource source);
    /// Releases both assertions; the tick does not start it again until it is switched off and on.
    void end();
    /// Every tick, with `explicitly` false.
    void update(bool explicitly);
    /// Forgets a finished or requested run, as switching the component does.
    void clear();

    bool isKeepingAwake() const { return m_system.isHeld(); }
    bool isCompleted() const { return m_completed; }
    KeepAwakeSnapshot snapshot() const;

private:
    const ComponentContext &m_context;
    HeldAssertion m_system;
    HeldAssertion m_display;
    std::optional<Date> m_deadline;
    bool m_indefinite = false;
    bool m_requested = false;
    std::optional<int> m_requestedMinutes;
    KeepAwakeSource m_source = KeepAwakeSource::none;
    bool m_completed = false;
};

} // namespace orlune
