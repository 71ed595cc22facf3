#pragma once

#include "Orlune/Components/Engine/Facts/EngineProbes.h"
#include "Shared/Foundation/TaskScope.h"

#include <optional>

namespace orlune {

class LidAccessories;
struct ComponentContext;

/// "Quiet Close": once the close sound has played, a closed lid mutes the exact output device, and opening it
/// brings back that device's mute state. A restore that fails is kept and tried again.
class QuietClose {
public:
    QuietClose(const ComponentContext &context, LidAccessories &accessories);

    void lidClosed();
    void cancel() { ++m_generation; }
    void restore();

private:
    QCoro::Task<> muteAfterTheCloseSound(int generation);

    const ComponentContext &m_context;
    LidAccessories &m_accessories;
    std::optional<EngineProbes::MuteSnapshot> m_saved;
    bool m_mutedByUs = false;
    int m_generation = 0;
    TaskScope m_tasks;
};

} // namespace orlune
