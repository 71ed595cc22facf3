#include "Orlune/Components/Engine/Probes/DisplayTopology.h"

namespace orlune::probes {

bool DisplayTopology::hasExternalDisplay() const
{
    const std::optional<int> external = m_count ? m_count() : std::nullopt;
    return !external || *external > 0;
}

} // namespace orlune::probes
