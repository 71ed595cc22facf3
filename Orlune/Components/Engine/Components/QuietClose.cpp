#include "Orlune/Components/Engine/Components/QuietClose.h"

#include "Orlune/Components/Engine/ComponentContext.h"
#include "Orlune/Components/Engine/Facts/LidAccessories.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

QuietClose::QuietClose(const ComponentContext &context, LidAccessories &accessories)
    : m_context(context)
    , m_accessories(accessories)
    , m_tasks(context.clock)
{
}

void QuietClose::lidClosed()
{
    if (!m_context.isEnabled(u"quietClose"_s) || m_mutedByUs)
        return;
    const int generation = ++m_generation;
    m_tasks.start([this, generation] { return muteAfterTheCloseSound(generation); });
}

QCoro::Task<> QuietClose::muteAfterTheCloseSound(int generation)
{
    co_await m_accessories.waitForCloseSound(4s);
    if (generation != m_generation || !m_context.isEnabled(u"quietClose"_s) || !m_context.power.lidClosed())
        co_return;
    const std::optional<EngineProbes::MuteSnapshot> snapshot = m_context.probes.muteSnapshot();
    if (!snapshot || !m_context.probes.setMuted(true, snapshot->device)) {
        Diagnostics::log(u"quiet close: output mute could not be read or set"_s);
        co_return;
    }
    m_saved = snapshot;
    m_mutedByUs = true;
}

void QuietClose::restore()
{
    cancel();
    if (!m_mutedByUs || !m_saved)
        return;
    if (!m_context.probes.setMuted(m_saved->muted, m_saved->device)) {
        Diagnostics::log(u"quiet close: previous output mute restore failed; retained for retry"_s);
        return;
    }
    m_mutedByUs = false;
    m_saved.reset();
}

} // namespace orlune
