#include "Orlune/Components/Engine/Components/AlwaysOnDisplay.h"

#include "Orlune/Components/Engine/ComponentContext.h"
#include "Orlune/Components/Engine/Components/HoldComponents.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

AlwaysOnDisplay::AlwaysOnDisplay(const ComponentContext &context)
    : m_context(context)
    , m_assertion(context.assertions, platform::PowerAssertions::Kind::preventUserIdleDisplaySleep,
                  u"Orlune: Always On display"_s)
{
}

void AlwaysOnDisplay::tick(const EngineEnvironment &environment)
{
    const bool wanted = m_context.isEnabled(u"alwaysOnPluggedIn"_s) && environment.onCharger
        && m_context.flag(u"alwaysOnPluggedIn.keepScreenOn"_s, false);
    if (!wanted) {
        m_assertion.release();
        return;
    }
    if (const std::optional<int> code = m_assertion.acquire())
        Diagnostics::log(u"Always On display assertion failed: "_s + QString::number(*code));
}

} // namespace orlune
