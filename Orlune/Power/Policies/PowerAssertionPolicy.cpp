#include "Orlune/Power/Policies/PowerAssertionPolicy.h"

#include "Shared/Foundation/Text.h"

namespace orlune::PowerAssertionPolicy {

std::optional<TransitionAssertion> transitionProperties(int majorVersion)
{
    if (majorVersion < 26)
        return std::nullopt;
    return TransitionAssertion{u"PreventSystemSleep"_s, u"Orlune: protecting closed-lid power transitions"_s, 255,
                               true};
}

} // namespace orlune::PowerAssertionPolicy
