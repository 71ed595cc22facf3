#include "Orlune/Components/Engine/Probes/Network.h"

namespace orlune::probes {

bool Network::busy()
{
    const quint64 total = totalBytes();
    const quint64 previous = std::exchange(m_lastTotal, total);
    return previous != 0 && total >= previous && total - previous > busyThreshold;
}

} // namespace orlune::probes
