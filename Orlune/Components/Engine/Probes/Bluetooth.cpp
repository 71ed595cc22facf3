#include "Orlune/Components/Engine/Probes/Bluetooth.h"

namespace orlune::probes {

void Bluetooth::setPower(bool on)
{
    if (m_power.isControllable())
        m_power.setOn(on);
}

} // namespace orlune::probes
