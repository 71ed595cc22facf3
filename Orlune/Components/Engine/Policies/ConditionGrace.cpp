#include "Orlune/Components/Engine/Policies/ConditionGrace.h"

namespace orlune {

bool ConditionGrace::active(bool condition, Date now, Seconds grace, bool eligible)
{
    if (!eligible) {
        m_lastTrue.reset();
        return false;
    }
    if (condition) {
        m_lastTrue = now;
        return true;
    }
    return m_lastTrue && now - *m_lastTrue < grace;
}

} // namespace orlune
